// Key tips: computer-key labels, drum names on channel 10, chord names.

#include "keyboard/KeyTip.h"

#include <QTest>

// Compares the tip texts with literals, from the parts up to the whole. KeyLabel and NoteName are
// tested on their own first, then MakeKeyTip, which picks its form from the chord mode: 0 gives
// the computer-key label, followed by a drum name on the drum channel; 1 to 14 give a chord name;
// other modes give the bare note name.
class TestKeyTip : public QObject {
    Q_OBJECT

private slots:
    void labelOfEveryKey_data();
    void labelOfEveryKey();
    void noteName_data();
    void noteName();
    void makeKeyTip_data();
    void makeKeyTip();
};

// The labels stand in key order, so the index is the on-screen key and the list must hold exactly
// 49 entries. Their order matches the default slot table in layout 0: key 37 is Back space and key
// 38 the backslash.
void TestKeyTip::labelOfEveryKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("label");
    const char* const labels[] = {
        "키 Z",    "키 S",          "키 X",       "키 D",      "키 C",      "키 V",
        "키 G",    "키 B",          "키 H",       "키 N",      "키 J",      "키 M",
        "키 ,",    "키 L",          "키 .",       "키 ;",      "키 /",      "키 Q",
        "키 2",    "키 W",          "키 3",       "키 E",      "키 4",      "키 R",
        "키 T",    "키 6",          "키 Y",       "키 7",      "키 U",      "키 I",
        "키 9",    "키 O",          "키 0",       "키 P",      "키 -",      "키 [",
        "키 ]",    "키 Back space", "키 \\",      "키 Insert", "키 Delete", "키 End",
        "키 Home", "키 Page Down",  "키 Page Up", "넘버키 7",  "넘버키 /",  "넘버키 8",
        "넘버키 9"};
    for (int key = 0; key < 49; ++key)
        QTest::addRow("key %d", key) << key << QString::fromUtf8(labels[key]);
}

// In mode 0 off the drum channel the tip is the bare label, at every octave step.
void TestKeyTip::labelOfEveryKey() {
    QFETCH(int, key);
    QFETCH(QString, label);
    QCOMPARE(KeyTip::KeyLabel(key), label);
    for (int baseNote : {36, 60, 84})
        QCOMPARE(KeyTip::MakeKeyTip(key, baseNote, 0, 0), label);
}

// Names repeat every 12 keys, so the same twelve are expected again from key 36 on, and key 48 is
// C once more. Outside 0..48 the name is empty.
void TestKeyTip::noteName_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    const char* const names[] = {"C",     "C#=Db", "D",     "D#=Eb", "E",     "F",
                                 "F#=Gb", "G",     "G#=Ab", "A",     "A#=Bb", "B"};
    for (int key = 0; key < 12; ++key) {
        QTest::addRow("key %d", key) << key << QString(names[key]);
        QTest::addRow("key %d", key + 36) << key + 36 << QString(names[key]);
    }
    QTest::newRow("key 48") << 48 << "C";
    QTest::newRow("key -1") << -1 << "";
    QTest::newRow("key 49") << 49 << "";
}

void TestKeyTip::noteName() {
    QFETCH(int, key);
    QFETCH(QString, name);
    QCOMPARE(KeyTip::NoteName(key), name);
}

// Channels count from 0 here, so 9 is MIDI channel 10, the drum channel. The drum name goes by the
// sounding note, baseNote + key - 12: key 0 at base 60 is note 48, Hi-Mid Tom.
void TestKeyTip::makeKeyTip_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("baseNote");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("chord");
    QTest::addColumn<QString>("tip");
    // Drum channel, no chord: label, blank, drum name of the key's note.
    QTest::newRow("drum key 0 at BASE") << 0 << 60 << 9 << 0 << "키 Z [Hi-Mid Tom]";
    // Note 33 + 60 - 12 = 81 still has a drum name and note 82 no longer does. At the lower end
    // the rows below do the same with 35 and 34. Without a name the blank after the label stays,
    // so the expected text ends in one.
    QTest::newRow("drum key 33 at BASE, note 81") << 33 << 60 << 9 << 0 << "키 P [Open Triangle]";
    QTest::newRow("drum key 34 at BASE, note 82: trailing blank") << 34 << 60 << 9 << 0 << "키 - ";
    QTest::newRow("drum key 48 at BASE") << 48 << 60 << 9 << 0 << "넘버키 9 ";
    QTest::newRow("drum key 11 at 2 DOWN, note 35")
        << 11 << 36 << 9 << 0 << "키 M [Acoustic Bass Drum]";
    QTest::newRow("drum key 10 at 2 DOWN, note 34") << 10 << 36 << 9 << 0 << "키 J ";
    QTest::newRow("drum key 38 at 2 DOWN, note 62")
        << 38 << 36 << 9 << 0 << "키 \\ [Mute Hi Conga]";
    // The row name counts channels from 1, the value from 0; channel 9 is therefore passed as 8.
    QTest::newRow("channel 9 is no drum channel") << 0 << 60 << 8 << 0 << "키 Z";
    QTest::newRow("channel 11 is no drum channel") << 0 << 60 << 10 << 0 << "키 Z";
    // Chords: note name, short name, blank, Korean name; the channel does not matter.
    QTest::newRow("Major on 12") << 12 << 60 << 0 << 1 << "C (장조)";
    // The short name follows the note name directly, and for black keys it comes after both
    // spellings: C#=Db and 6 give C#=Db6. Major and its row above have an empty short name.
    QTest::newRow("6th on 1") << 1 << 60 << 0 << 2 << "C#=Db6 (딸림 6화음)";
    QTest::newRow("maj7 on 2") << 2 << 60 << 0 << 3 << "Dmaj7 (장 7화음)";
    QTest::newRow("7th on 3") << 3 << 60 << 0 << 4 << "D#=Eb7 (딸림 7화음)";
    QTest::newRow("9th on 4") << 4 << 60 << 0 << 5 << "E9 (딸림 9화음)";
    QTest::newRow("Minor on 5") << 5 << 60 << 0 << 6 << "Fm (단조)";
    QTest::newRow("m6 on 6") << 6 << 60 << 0 << 7 << "F#=Gbm6 (단 6화음)";
    QTest::newRow("m7 on 3") << 3 << 60 << 0 << 8 << "D#=Ebm7 (단 7화음)";
    QTest::newRow("mmaj7 on 8") << 8 << 60 << 0 << 9 << "G#=Abmmaj7 (단장 7화음)";
    QTest::newRow("m9 on 9") << 9 << 60 << 0 << 10 << "Am9 (단 9화음)";
    QTest::newRow("m7-5 on 10") << 10 << 60 << 0 << 11 << "A#=Bbm7-5 (단 감7화음)";
    QTest::newRow("aug on 11") << 11 << 60 << 0 << 12 << "Baug (중화음)";
    QTest::newRow("dim on 7") << 7 << 60 << 0 << 13 << "Gdim (감화음)";
    QTest::newRow("7sus4 on 48") << 48 << 84 << 0 << 14 << "C7sus4 (딸림 7 중4화음)";
    // Chord mode is decided before the channel, so no drum name appears.
    QTest::newRow("chord on the drum channel") << 0 << 60 << 9 << 6 << "Cm (단조)";
    // Any other mode leaves the note name.
    QTest::newRow("mode 15") << 3 << 60 << 0 << 15 << "D#=Eb";
    // The drum name belongs to mode 0 alone; an unknown mode gives the note name on the drum
    // channel too.
    QTest::newRow("mode -1 on the drum channel") << 0 << 60 << 9 << -1 << "C";
}

void TestKeyTip::makeKeyTip() {
    QFETCH(int, key);
    QFETCH(int, baseNote);
    QFETCH(int, channel);
    QFETCH(int, chord);
    QFETCH(QString, tip);
    QCOMPARE(KeyTip::MakeKeyTip(key, baseNote, channel, chord), tip);
}

QTEST_APPLESS_MAIN(TestKeyTip)
#include "tst_keytip.moc"
