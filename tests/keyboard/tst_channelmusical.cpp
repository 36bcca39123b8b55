// The keyboard's channel settings in the settings file.

#include "TempSettings.h"
#include "keyboard/modUPianoGeneral.h"

#include <QFile>
#include <QTest>

using modUPianoGeneral::LoadChannelMusical;
using modUPianoGeneral::SaveChannelMusical;

namespace {

// Values no load gives by itself, to see which entries a load touched.
constexpr std::int16_t UntouchedChannel = 7;
// 99 is neither a value channelFile writes (11 to 26) nor the fallback 1, so finding it after a
// load means that entry was left alone.
constexpr std::int16_t UntouchedMusical = 99;

KeyboardState untouched() {
    KeyboardState s;
    s.SavedChannel = UntouchedChannel;
    s.ChannelMusicals.fill(UntouchedMusical);
    return s;
}

// "Channel" and the sixteen instruments; a null text leaves its line out. Instrument n is
// 10 + n unless replaced.
QByteArray channelFile(const QByteArray& channelLine, int replacedKey = 0,
                       const QByteArray& replacedLine = "") {
    QByteArray text = "[Melotrix]\n";
    // Null and empty differ here: QByteArray() drops the line, while an empty but non-null text
    // would add a blank one.
    if (!channelLine.isNull()) text += channelLine + "\n";
    text += "[Channel_Musical]\n";
    for (int n = 1; n <= 16; ++n) {
        // replacedLine stands for the whole line, key included, so a caller passes "3=64" and not
        // "64". With the default key 0 no n matches, and the file holds 1=11 to 16=26.
        const QByteArray line = n == replacedKey
                                    ? replacedLine
                                    : QByteArray::number(n) + "=" + QByteArray::number(10 + n);
        if (!line.isNull()) text += line + "\n";
    }
    return text;
}

} // namespace

// Runs the load and save functions on a real settings file. The load tests start from the markers
// of untouched() and check the state; the save test compares the file's whole text, then loads it
// back.
class tst_ChannelMusical : public QObject {
    Q_OBJECT

    support::TempSettings settings_;
    QString path() const { return settings_.path(); }

private slots:
    // Qt Test calls this before each test function and each data row. settings_ lives as long as
    // the test object, so without the removal the missing-file test could find a file left by an
    // earlier row.
    void init() { settings_.remove(); }

    void readsTheChannel_data();
    void readsTheChannel();
    void readsAnInstrument_data();
    void readsAnInstrument();
    void noFileGivesTheFirstChannelAndInstrument();
    void badEntryKeepsTheOthers_data();
    void badEntryKeepsTheOthers();
    void savesChannelAndInstruments();
};

void tst_ChannelMusical::readsTheChannel_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("15") << QByteArray("Channel=15") << 15;
    QTest::newRow("0") << QByteArray("Channel=0") << 0;
    QTest::newRow("16 gives 0") << QByteArray("Channel=16") << 0;
    QTest::newRow("-1 gives 0") << QByteArray("Channel=-1") << 0;
    QTest::newRow("3.5 rounds to 4") << QByteArray("Channel=3.5") << 4;
    // An empty value gives the fallback and is no error, unlike a word, which ends the reading.
    QTest::newRow("empty gives 0") << QByteArray("Channel=") << 0;
    QTest::newRow("missing gives 0") << QByteArray() << 0;
}

void tst_ChannelMusical::readsTheChannel() {
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    settings_.write(channelFile(line));
    KeyboardState s = untouched();

    LoadChannelMusical(path(), s);

    QCOMPARE(int(s.SavedChannel), expected);
    // Key n is stored at index n - 1, so index 15 is key 16: 10 + 16 = 26.
    QCOMPARE(int(s.ChannelMusicals[15]), 26); // and the instruments are read after it
}

void tst_ChannelMusical::readsAnInstrument_data() {
    QTest::addColumn<QByteArray>("line"); // key "3"
    QTest::addColumn<int>("expected");

    QTest::newRow("64") << QByteArray("3=64") << 64;
    QTest::newRow("1") << QByteArray("3=1") << 1;
    QTest::newRow("128") << QByteArray("3=128") << 128;
    // The limit of 128 applies to the rounded value, since 128.5 itself lies above it. Together
    // with 3.5 giving 4, this shows halves going to the even neighbour.
    QTest::newRow("128.5 rounds to 128") << QByteArray("3=128.5") << 128;
    QTest::newRow("129 gives 1") << QByteArray("3=129") << 1;
    QTest::newRow("0 gives 1") << QByteArray("3=0") << 1;
    QTest::newRow("-5 gives 1") << QByteArray("3=-5") << 1;
    QTest::newRow("empty gives 1") << QByteArray("3=") << 1;
    QTest::newRow("missing gives 1") << QByteArray() << 1;
}

void tst_ChannelMusical::readsAnInstrument() {
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    settings_.write(channelFile("Channel=2", 3, line));
    KeyboardState s = untouched();

    LoadChannelMusical(path(), s);

    // Index 2 is key 3. Keys 2 and 4 must keep 12 and 14 whatever happens to the line between
    // them.
    QCOMPARE(int(s.ChannelMusicals[2]), expected);
    QCOMPARE(int(s.ChannelMusicals[1]), 12);
    QCOMPARE(int(s.ChannelMusicals[3]), 14);
}

void tst_ChannelMusical::noFileGivesTheFirstChannelAndInstrument() {
    KeyboardState s = untouched();

    LoadChannelMusical(path(), s);

    QCOMPARE(int(s.SavedChannel), 0);
    for (std::int16_t musical : s.ChannelMusicals)
        QCOMPARE(int(musical), 1);
    QVERIFY(!QFile::exists(path())); // reading creates nothing
}

void tst_ChannelMusical::badEntryKeepsTheOthers_data() {
    QTest::addColumn<int>("badKey"); // 0: "Channel", else the instrument key
    QTest::addColumn<QByteArray>("badValue");

    QTest::newRow("word at key 5") << 5 << QByteArray("abc");
    // 40000 does not fit in 16 bits (at most 32767) and counts as unreadable, so the entry keeps
    // its marker; 129 fits and gives 1 instead.
    QTest::newRow("out of range at key 5") << 5 << QByteArray("40000");
    QTest::newRow("word at key 1") << 1 << QByteArray("piano");
    QTest::newRow("word at key 16") << 16 << QByteArray("x");
    QTest::newRow("word at Channel") << 0 << QByteArray("ten");
}

void tst_ChannelMusical::badEntryKeepsTheOthers() {
    QFETCH(int, badKey);
    QFETCH(QByteArray, badValue);
    const QByteArray file =
        badKey == 0 ? channelFile("Channel=" + badValue)
                    : channelFile("Channel=3", badKey, QByteArray::number(badKey) + "=" + badValue);
    settings_.write(file);
    KeyboardState s = untouched();

    LoadChannelMusical(path(), s);

    QCOMPARE(int(s.SavedChannel), badKey == 0 ? UntouchedChannel : 3);
    for (int n = 1; n <= 16; ++n) {
        // A bad channel ends the reading; a bad instrument is skipped, the good ones count.
        const bool read = badKey != 0 && n != badKey;
        // With bad key 5, index 4 keeps 99 while index 5 becomes 16; with a bad channel, index 5
        // keeps 99 too.
        QCOMPARE(int(s.ChannelMusicals[n - 1]), read ? 10 + n : UntouchedMusical);
    }
}

void tst_ChannelMusical::savesChannelAndInstruments() {
    // Other settings must survive the save: Channel joins the end of the existing [Melotrix]
    // section, and the absent [Channel_Musical] section goes to the end of the file.
    settings_.write("[Melotrix]\nTempo=120\n[Jukebox]\nRandom=False\n");
    KeyboardState s;
    // Saving takes ChannelIndex while loading fills SavedChannel, so the round trip below compares
    // two different fields.
    s.ChannelIndex = 9;
    for (int n = 1; n <= 16; ++n)
        s.ChannelMusicals[n - 1] = std::int16_t(100 + n);

    SaveChannelMusical(path(), s);

    // s is captured by reference, so the second call builds its text from the changed instruments.
    auto expected = [&s](const QByteArray& channel) {
        QByteArray text = "[Melotrix]\nTempo=120\nChannel=" + channel +
                          "\n[Jukebox]\nRandom=False\n[Channel_Musical]\n";
        for (int n = 1; n <= 16; ++n)
            text +=
                QByteArray::number(n) + "=" + QByteArray::number(s.ChannelMusicals[n - 1]) + "\n";
        return text;
    };
    QCOMPARE(settings_.read(), expected("9"));

    // A second save replaces the values where they stand.
    s.ChannelIndex = 2;
    s.ChannelMusicals[0] = 5;
    s.ChannelMusicals[15] = 128;
    SaveChannelMusical(path(), s);
    QCOMPARE(settings_.read(), expected("2"));

    KeyboardState loaded = untouched();
    LoadChannelMusical(path(), loaded);
    QCOMPARE(int(loaded.SavedChannel), 2);
    QCOMPARE(loaded.ChannelMusicals, s.ChannelMusicals);
}

QTEST_GUILESS_MAIN(tst_ChannelMusical)
#include "tst_channelmusical.moc"
