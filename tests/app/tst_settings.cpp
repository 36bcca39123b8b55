// The settings file's conversions and the main window's settings load and save.

#include "TempSettings.h"
#include "app/modGeneral.h"
#include "keyboard/modUPianoGeneral.h"
#include "platform/settings/modUIniReadWrite.h"

#include <QFile>
#include <QTest>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace modUIniReadWrite;

namespace {

// A value is known here by its index in Keys. StartTexts, StoredTexts, textsOf() and the index
// columns of the data functions all count the same way, so a key that is added or moved has to
// change in each of them.
struct Entry {
    const char* section;
    const char* key;
};

// Every key of the main window's settings, in load order.
constexpr std::array<Entry, 9> Keys{{{"Melotrix", "OnTop"},
                                     {"Melotrix", "Left"},
                                     {"Melotrix", "Top"},
                                     {"Melotrix", "KeyUse"},
                                     {"Melotrix", "Tempo"},
                                     {"Melotrix", "Time"},
                                     {"Jukebox", "Autoplay"},
                                     {"Jukebox", "Repeat"},
                                     {"Jukebox", "Random"}}};

// A complete file holding the given value texts; a null text leaves its key out.
QByteArray settingsFile(const QStringList& values) {
    QByteArray text;
    QByteArray section;
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        // The section line is written only when the section changes, so the keys of one section
        // have to stand together in Keys. Apart, they would give the same section twice.
        if (section != Keys[i].section) {
            section = Keys[i].section;
            text += "[" + section + "]\n";
        }
        // isNull rather than isEmpty: an empty text that is not null still writes its line, with
        // nothing after the equals sign.
        if (!values[i].isNull())
            text += QByteArray(Keys[i].key) + "=" + values[i].toLatin1() + "\n";
    }
    return text;
}

// The settings a start-up has before the file is read: the window where the system put it.
MainSettings startValues() {
    // Only the position is set. The other fields stay as MainSettings constructs them, and
    // StartTexts expects those to be False and 0.
    MainSettings s;
    s.Position = QPointF(96, 120);
    return s;
}

// The texts of startValues(), so 96 and 120 have to match the point set there.
const QStringList StartTexts{"False", "96", "120", "False", "0", "0", "False", "False", "False"};
// Differs from StartTexts at every index, so a field that was not loaded, or was loaded from the
// wrong key, can be told from one that was.
const QStringList StoredTexts{"True", "10", "20", "True", "90", "3", "True", "True", "True"};

// The texts a SaveSettings of s writes, in Keys order.
QStringList textsOf(const MainSettings& s) {
    // Goes through the same text conversions as the settings file, so a loaded MainSettings can be
    // compared with a list of file texts in one step.
    return {
        BooleanText(s.OnTop),           SingleText(s.Position.x()),   SingleText(s.Position.y()),
        BooleanText(s.KeyUse),          QString::number(s.Tempo),     QString::number(s.Time),
        BooleanText(s.JukeboxAutoplay), BooleanText(s.JukeboxRepeat), BooleanText(s.JukeboxRandom)};
}

// What the code under test says on standard error meanwhile.
class StderrCapture {
public:
    // Descriptor 2 itself is redirected, so output that bypasses the stdio buffer is caught too.
    // The flush comes before the switch: text still buffered from earlier belongs to the real
    // standard error, not to the capture.
    StderrCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), 2);
    }
    // Covers a test that returns early on a failed check; after text() this does nothing more.
    ~StderrCapture() { restore(); }
    // Ends the capture and returns what was caught. The file has to be rewound because the
    // redirected descriptor shares its offset, which stands at the end after the writes. Later
    // output goes to the real standard error, so a second call returns the same text.
    QByteArray text() {
        restore();
        std::rewind(file_);
        QByteArray all;
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file_))
            all.append(buffer, qsizetype(n));
        return all;
    }

private:
    void restore() {
        // restore() runs from text() and again from the destructor; the second run must not touch
        // a descriptor that is already closed.
        if (saved_ < 0) return;
        // Flushed while descriptor 2 still leads to the file, or buffered text would miss the
        // capture.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    // A duplicate of the original descriptor 2, owned by this object until restore() closes it; -1
    // from then on.
    int saved_;
};

// locate() as an ordinary user calls it, in a child process: the super-user may write into
// any folder, so a read-only folder needs someone else.
QString locateAsOrdinaryUser(const QString& program, const QString& config) {
    // The child's memory is a separate copy, so the path it finds comes back through a pipe and
    // its success through the exit status.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return QString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. A test run that is not root skips both and is an ordinary user already.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // Set in the child only, so the environment of the test process stays as it was.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const QByteArray located =
            QFile::encodeName(platform::ProfileFile::Locate(program, "Melotrix.ini"));
        // A partial write counts as a failure. The child leaves by _exit, which runs no exit
        // handlers and does not flush stdio buffers copied from the test process.
        const bool sent =
            ::write(pipeEnds[1], located.constData(), located.size()) == ssize_t(located.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end by now; with it open, read() would never report the
    // end and the loop would hang. Reading comes before waitpid, so a child blocked on a full pipe
    // cannot stall both.
    QByteArray located;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        located.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that failed or was killed gives a null string, which then fails the caller's
    // comparison with the expected path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QFile::decodeName(located) : QString();
}

// Hidden and System are included so that dot files and special files such as a FIFO are listed
// too; a leftover temporary file should not escape the check by its name.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

// The first tests feed single texts to the conversions, row by row. The later ones write a file,
// run LoadSettings on it, compare the fields, then save and compare the bytes of the file, so that
// key order, line ends and foreign lines count as well. Two tests fork a child: one to give up
// root rights, one to be killed in the middle of a write.
class tst_Settings : public QObject {
    Q_OBJECT

    support::TempSettings settings_;
    QString path() const { return settings_.path(); }

private slots:
    // QtTest calls this before each test function and each data row, so none of them sees the
    // settings file of the one before.
    void init() { settings_.remove(); }

    void toBoolean_data();
    void toBoolean();
    void toInteger16_data();
    void toInteger16();
    void toSingle_data();
    void toSingle();
    void singleText_data();
    void singleText();
    void readIniNumber_data();
    void readIniNumber();
    void readIniCutsLongValues();

    void firstRunWritesTheStartValues();
    void readsStoredValues_data();
    void readsStoredValues();
    void badValueKeepsTheFieldAndEveryKey_data();
    void badValueKeepsTheFieldAndEveryKey();
    void toPixel_data();
    void toPixel();
    void windowPoint_data();
    void windowPoint();
    void unusualFiles_data();
    void unusualFiles();
    void closeWritesOnceAsKeyByKey();
    void killDuringTheCloseLeavesOldOrNew();
};

// Either the words True and False in any letter case, or a number, where everything but zero is
// true. Where converts is false, the expected column is only a filler that the test does not look
// at.
void tst_Settings::toBoolean_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<bool>("expected");

    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("TRUE") << "TRUE" << true << true;
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("-1") << "-1" << true << true;
    QTest::newRow("0.0") << "0.0" << true << false;
    // ToInteger16 would refuse this number; the conversion to a Boolean has no such range.
    QTest::newRow("70000, beyond 16 bits") << "70000" << true << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("yes") << "yes" << false << false;
    QTest::newRow("Truee") << "Truee" << false << false;
}

void tst_Settings::toBoolean() {
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(bool, expected);

    const std::optional<bool> value = ToBoolean(text);
    QCOMPARE(value.has_value(), converts);
    // An empty optional must not be dereferenced, so the value is compared only where one is
    // expected.
    if (converts) QCOMPARE(*value, expected);
}

// Texts are rounded to the nearest whole number, halves to the even neighbour: 12.5 lies between
// 12 and 13 and gives 12, while 13.5 gives 14. The range of 16 bits applies to the rounded result.
void tst_Settings::toInteger16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("expected");

    QTest::newRow("120") << "120" << true << 120;
    QTest::newRow("blanks around") << " 12 " << true << 12;
    QTest::newRow("12.5 to even") << "12.5" << true << 12;
    QTest::newRow("13.5 to even") << "13.5" << true << 14;
    QTest::newRow("12.51 up") << "12.51" << true << 13;
    QTest::newRow("-3") << "-3" << true << -3;
    QTest::newRow("-2.5 to even") << "-2.5" << true << -2;
    QTest::newRow("+7") << "+7" << true << 7;
    QTest::newRow(".5") << ".5" << true << 0;
    QTest::newRow("5.") << "5." << true << 5;
    QTest::newRow("exponent") << "1.5E2" << true << 150;
    QTest::newRow("negative exponent") << "1500e-1" << true << 150;
    QTest::newRow("32767") << "32767" << true << 32767;
    QTest::newRow("-32768") << "-32768" << true << -32768;
    // Below the lowest value as written, yet it rounds to the even -32768 and fits.
    QTest::newRow("-32768.5 to even") << "-32768.5" << true << -32768;
    QTest::newRow("32768") << "32768" << false << 0;
    // The mirror case: the even neighbour of 32767.5 is 32768, one above the largest value, so the
    // conversion fails although the text begins within range.
    QTest::newRow("32767.5 rounds out") << "32767.5" << false << 0;
    QTest::newRow("-32769") << "-32769" << false << 0;
    // Too large even for a double, whose range ends near 1.8e308; it has to fail like the other
    // numbers out of range.
    QTest::newRow("1e400") << "1e400" << false << 0;
    QTest::newRow("abc") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("number and word") << "12abc" << false << 0;
    QTest::newRow("two numbers") << "1 2" << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("comma") << "12,5" << false << 0;
}

void tst_Settings::toInteger16() {
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, expected);

    const std::optional<std::int16_t> value = ToInteger16(text);
    QCOMPARE(value.has_value(), converts);
    if (converts) QCOMPARE(int(*value), expected);
}

void tst_Settings::toSingle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<float>("expected");

    QTest::newRow("96") << "96" << true << 96.0f;
    QTest::newRow("fraction") << "96.5" << true << 96.5f;
    QTest::newRow("negative, blanks") << " -1920 " << true << -1920.0f;
    QTest::newRow("beyond 16 bits") << "100000" << true << 100000.0f;
    // A double can hold this, but the largest single is about 3.4e38.
    QTest::newRow("too large") << "1e39" << false << 0.0f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("word") << "left" << false << 0.0f;
}

void tst_Settings::toSingle() {
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(float, expected);

    const std::optional<float> value = ToSingle(text);
    QCOMPARE(value.has_value(), converts);
    // QCOMPARE compares floats with a small relative tolerance, not bit by bit.
    if (converts) QCOMPARE(*value, expected);
}

// Seven significant digits at most, with trailing zeros dropped. A whole number with more digits
// changes to exponent form: 12345678 is rounded to 1.234568 and written with E+07.
void tst_Settings::singleText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("96") << 96.0 << "96";
    QTest::newRow("96.5") << 96.5 << "96.5";
    QTest::newRow("-3") << -3.0 << "-3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("0.5") << 0.5 << "0.5";
    // As a single, 0.1 is really about 0.1000000015; cut to seven digits, the excess disappears.
    QTest::newRow("a tenth, single precision") << 0.1 << "0.1";
    QTest::newRow("seven digits") << 1234567.0 << "1234567";
    QTest::newRow("eight digits") << 12345678.0 << "1.234568E+07";
    QTest::newRow("a third") << 1.0 / 3.0 << "0.3333333";
    QTest::newRow("double rounded to single") << 100.123456789 << "100.1235";
}

void tst_Settings::singleText() {
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(SingleText(value), expected);
}

void tst_Settings::readIniNumber_data() {
    QTest::addColumn<QByteArray>("line"); // the key's line in section "A"; empty: no such key
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("expected");

    QTest::newRow("missing key reads 0") << QByteArray() << true << 0;
    // For ReadIniNumber a missing key and an empty value are a valid 0. LoadSettings differs: it
    // takes an empty value as bad and keeps the field's start value, as
    // badValueKeepsTheFieldAndEveryKey shows.
    QTest::newRow("empty value reads 0") << QByteArray("k=") << true << 0;
    QTest::newRow("number") << QByteArray("k = -7 ") << true << -7;
    QTest::newRow("quoted number") << QByteArray("k=\"42\"") << true << 42;
    QTest::newRow("word fails") << QByteArray("k=abc") << false << 0;
    QTest::newRow("out of range fails") << QByteArray("k=70000") << false << 0;
}

void tst_Settings::readIniNumber() {
    QFETCH(QByteArray, line);
    QFETCH(bool, converts);
    QFETCH(int, expected);
    settings_.write("[A]\n" + line + "\n");

    const std::optional<std::int16_t> value = ReadIniNumber(path(), "A", "k");
    QCOMPARE(value.has_value(), converts);
    if (converts) QCOMPARE(int(*value), expected);
}

void tst_Settings::readIniCutsLongValues() {
    QString value;
    // The digits run from 0 to 9 over and over, so a piece taken from the wrong place would
    // differ. The 254 characters kept end with the digit 3, from i = 253.
    for (int i = 0; i < 300; ++i)
        value += QChar(u'0' + i % 10);
    WriteIni(path(), "A", "k", value);

    QCOMPARE(ReadIni(path(), "A", "k"), value.left(254));
}

void tst_Settings::firstRunWritesTheStartValues() {
    MainSettings s = startValues();

    // init() has removed the file, so every key is missing here; the load itself writes each one
    // with its start value.
    modGeneral::LoadSettings(path(), s);

    QCOMPARE(settings_.read(), QByteArray("[Melotrix]\n"
                                          "OnTop=False\n"
                                          "Left=96\n"
                                          "Top=120\n"
                                          "KeyUse=False\n"
                                          "Tempo=0\n"
                                          "Time=0\n"
                                          "[Jukebox]\n"
                                          "Autoplay=False\n"
                                          "Repeat=False\n"
                                          "Random=False\n"));
    QCOMPARE(s.OnTop, false);
    QCOMPARE(s.Position, QPointF(96, 120));
    QCOMPARE(s.KeyUse, false);
    QCOMPARE(int(s.Tempo), 0);
    QCOMPARE(int(s.Time), 0);
    QCOMPARE(s.JukeboxAutoplay, false);
    QCOMPARE(s.JukeboxRepeat, false);
    QCOMPARE(s.JukeboxRandom, false);

    // The shutdown of that run: the tempo and beats set by start-up, then the keyboard's
    // channel settings, which put "Channel" behind "Time" and their own section last.
    s.Tempo = 120;
    s.Time = 4;
    modGeneral::SaveSettings(path(), s);
    modUPianoGeneral::SaveChannelMusical(path(), KeyboardState());

    QByteArray musicals;
    // With a default KeyboardState the file is expected to hold the keys 1 to 16, counted from
    // one, each with the value 1.
    for (int n = 1; n <= 16; ++n)
        musicals += QByteArray::number(n) + "=1\n";
    QCOMPARE(settings_.read(), QByteArray("[Melotrix]\n"
                                          "OnTop=False\n"
                                          "Left=96\n"
                                          "Top=120\n"
                                          "KeyUse=False\n"
                                          "Tempo=120\n"
                                          "Time=4\n"
                                          "Channel=0\n"
                                          "[Jukebox]\n"
                                          "Autoplay=False\n"
                                          "Repeat=False\n"
                                          "Random=False\n"
                                          "[Channel_Musical]\n") +
                                   musicals);
}

// Stored and writtenBack differ where the stored text is not the form a save uses: 12.5 is loaded
// as 12 and written so, and 2 becomes True.
void tst_Settings::readsStoredValues_data() {
    QTest::addColumn<int>("index"); // into Keys
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("writtenBack");
    auto row = [](const char* name, int index, const QString& stored, const QString& writtenBack) {
        QTest::newRow(name) << index << stored << writtenBack;
    };

    row("OnTop 1", 0, "1", "True");
    row("OnTop 0", 0, "0", "False");
    row("OnTop true", 0, "true", "True");
    row("Left with a fraction", 1, "100.5", "100.5");
    row("Top negative", 2, "-40", "-40");
    row("KeyUse FALSE", 3, "FALSE", "False");
    // Neither this tempo nor the negative time below is refused or limited: the load and the save
    // pass them through as they are.
    row("Tempo 500", 4, "500", "500");
    row("Tempo 12.5", 4, "12.5", "12");
    row("Time -3", 5, "-3", "-3");
    row("Autoplay -1", 6, "-1", "True");
    row("Repeat false", 7, "false", "False");
    row("Random 2", 8, "2", "True");
}

// One key gets the row's text and the other eight keep StoredTexts, so the comparison of the whole
// file also shows a key that disturbs its neighbours.
void tst_Settings::readsStoredValues() {
    QFETCH(int, index);
    QFETCH(QString, stored);
    QFETCH(QString, writtenBack);
    QStringList values = StoredTexts;
    values[index] = stored;
    const QByteArray before = settingsFile(values);
    settings_.write(before);
    MainSettings s = startValues();

    modGeneral::LoadSettings(path(), s);

    QCOMPARE(settings_.read(), before); // every read succeeded, so nothing was written
    modGeneral::SaveSettings(path(), s);
    values[index] = writtenBack;
    QCOMPARE(settings_.read(), settingsFile(values));
}

void tst_Settings::badValueKeepsTheFieldAndEveryKey_data() {
    QTest::addColumn<int>("index");   // into Keys
    QTest::addColumn<QString>("bad"); // null: the key is missing

    QTest::newRow("OnTop yes") << 0 << "yes";
    QTest::newRow("Left empty") << 1 << "";
    QTest::newRow("Tempo abc") << 4 << "abc";
    // A null text makes settingsFile() leave the line out, unlike the empty text of the Left row,
    // which keeps its key.
    QTest::newRow("Tempo missing") << 4 << QString();
    QTest::newRow("Time out of range") << 5 << "40000";
    QTest::newRow("Repeat maybe") << 7 << "maybe";
    QTest::newRow("Random empty") << 8 << "";
}

void tst_Settings::badValueKeepsTheFieldAndEveryKey() {
    QFETCH(int, index);
    QFETCH(QString, bad);
    QStringList values = StoredTexts;
    values[index] = bad;
    settings_.write(settingsFile(values));
    MainSettings s = startValues();

    modGeneral::LoadSettings(path(), s);

    // The bad key keeps its start value and is written with it; every other key keeps its
    // stored value, also those read after the bad one.
    QStringList expected = StoredTexts;
    // Only the bad key falls back. For "Tempo abc" the expected list has 0 at index 4 and the
    // stored texts everywhere else.
    expected[index] = StartTexts[index];
    // Read key by key instead of comparing bytes: a key that was missing need not come back at its
    // old place in the section.
    for (std::size_t i = 0; i < Keys.size(); ++i)
        QCOMPARE(ReadIni(path(), Keys[i].section, Keys[i].key), expected[i]);

    // The settings hold what the file holds.
    const QString other = settings_.path("other.ini");
    // With no file there, every byte of the save below comes from s and none from an earlier row.
    settings_.remove("other.ini");
    modGeneral::SaveSettings(other, s);
    QCOMPARE(settings_.read("other.ini"), settingsFile(expected));
}

// The text becomes a single first and is checked against 32 bits after that. Just below 2^31
// singles lie 128 apart, so 2147483520 is the last one that fits, and 2147483647 rounds up to
// 2147483648 and fails.
void tst_Settings::toPixel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");

    QTest::newRow("96") << "96" << true;
    QTest::newRow("lowest 32-bit") << "-2147483648" << true;
    QTest::newRow("largest single below 2^31") << "2147483520" << true;
    QTest::newRow("2^31 - 1 becomes 2^31 in single precision") << "2147483647" << false;
    QTest::newRow("1e10") << "1e10" << false;
    QTest::newRow("-1e10") << "-1e10" << false;
    QTest::newRow("word") << "far" << false;
}

void tst_Settings::toPixel() {
    QFETCH(QString, text);
    QFETCH(bool, converts);

    QCOMPARE(ToPixel(text).has_value(), converts);
}

void tst_Settings::windowPoint_data() {
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("plain") << QPointF(96, -120) << QPoint(96, -120);
    QTest::newRow("halves to even") << QPointF(96.5, 97.5) << QPoint(96, 98);
    // Coordinates are limited to 2^30 either way, 1073741824, even where the position itself would
    // still fit an int.
    QTest::newRow("far right and up")
        << QPointF(2147483520.0, -2147483648.0) << QPoint(1 << 30, -(1 << 30));
}

void tst_Settings::windowPoint() {
    QFETCH(QPointF, position);
    QFETCH(QPoint, expected);

    const QPoint point = modGeneral::WindowPoint(position);
    QCOMPARE(point, expected);
    // A QRect stores its right edge as left + width - 1. From a left edge near the largest int,
    // 480 pixels would overflow; from 2^30 the edge is 1073742303, well in range.
    QVERIFY(QRect(point, QSize(480, 153)).isValid());
}

void tst_Settings::unusualFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("loaded"); // the settings after the load
    QTest::addColumn<bool>("warned");        // a line on standard error

    QTest::newRow("FIFO") << "fifo" << StartTexts << true;
    QTest::newRow("link to /dev/zero") << "zero" << StartTexts << true;
    QTest::newRow("100 MB file") << "big" << StartTexts << true;
    // Only Left falls back. 1e10 is a valid single but no pixel, and since the file itself can be
    // read, no warning is expected.
    QStringList left = StoredTexts;
    left[1] = StartTexts[1];
    QTest::newRow("Left=1e10") << "left" << left << false;
    QTest::newRow("CR-only line ends") << "cr" << StoredTexts << false;
    QTest::newRow("read-only program folder") << "read-only" << StoredTexts << false;
}

// The kind picks one set-up, which leaves the path to load in file. All kinds then share the same
// steps: load, compare the fields and the warning, save with another tempo, and look at what
// stands at the path. A file that could not be read has to survive the save untouched.
void tst_Settings::unusualFiles() {
    QFETCH(QString, kind);
    QFETCH(QStringList, loaded);
    QFETCH(bool, warned);
    QTemporaryDir scratch(QStringLiteral("/tmp/melotrix-settings-XXXXXX"));
    // QTemporaryDir makes a folder for its owner alone; the ordinary user of the read-only case
    // has to be able to pass through it.
    QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    QString file = scratch.filePath("Melotrix.ini");
    const QByteArray stored = settingsFile(StoredTexts);
    QByteArray before; // what the file holds before the load

    // Nobody ever writes to this FIFO, so a load that simply opened it for reading would wait
    // forever.
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    // Reading from here never reaches an end, so a load that wanted the whole file first would not
    // return.
    if (kind == "zero") QVERIFY(QFile::link("/dev/zero", file));
    if (kind == "big") {
        settings_.write(stored, file);           // an absolute path names any file
        // The file still begins with valid settings. Had they been read, the fields would match
        // StoredTexts; the start values show that the load refused the file as a whole.
        QVERIFY(QFile::resize(file, 100 << 20)); // sparse: the rest reads as zero bytes
    }
    if (kind == "left") {
        QStringList values = StoredTexts;
        values[1] = "1e10";
        before = settingsFile(values);
        settings_.write(before, file);
    }
    if (kind == "cr") {
        before = stored;
        before.replace('\n', '\r');
        settings_.write(before, file);
    }
    if (kind == "read-only") {
        const QString program = scratch.filePath("program");
        const QString config = scratch.filePath("config");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(config));
        QVERIFY(QFile::setPermissions(config, QFileDevice::Permissions(0x7777)));
        // Written before the permissions are taken away below, as a test run without root rights
        // could not do it afterwards.
        settings_.write(stored, QDir(program).filePath("Melotrix.ini"));
        QVERIFY(QFile::setPermissions(QDir(program).filePath("Melotrix.ini"),
                                      QFile::ReadOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther));
        // From here on, file is the path in the config folder, so the load and the save below work
        // on that copy.
        file = locateAsOrdinaryUser(program, config);
        QCOMPARE(file, QDir(config).filePath("melotrix/Melotrix.ini"));
        QCOMPARE(settings_.read(file), stored); // started from the program folder's file
        QCOMPARE(settings_.read(QDir(program).filePath("Melotrix.ini")), stored);
        before = stored;
    }

    MainSettings s = startValues();
    // The capture spans the load alone; text() ends it before the first check, so messages of
    // failed checks still reach the real standard error.
    StderrCapture error;
    modGeneral::LoadSettings(file, s);
    const QByteArray said = error.text();

    QCOMPARE(textsOf(s), loaded);
    QCOMPARE(said.contains("cannot be read"), warned);
    if (warned) QVERIFY(said.contains(QFile::encodeName(file)));

    // The shutdown's write, with a changed tempo.
    s.Tempo = 99;
    modGeneral::SaveSettings(file, s);
    QStringList saved = loaded;
    saved[4] = "99";
    struct stat st {};
    // lstat looks at the entry itself, where stat would follow the link to /dev/zero. A save that
    // renamed a new file over the path would turn the FIFO or the link into a regular file.
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
    if (kind == "fifo") QVERIFY(S_ISFIFO(st.st_mode));
    if (kind == "zero") QCOMPARE(QFile::symLinkTarget(file), QString("/dev/zero"));
    // Neither the size nor the beginning has changed, so the tempo at the front is still 90 and
    // the 99 was not written.
    if (kind == "big") {
        QCOMPARE(qint64(st.st_size), qint64(100 << 20));
        QFile big(file);
        QVERIFY(big.open(QIODevice::ReadOnly));
        QCOMPARE(big.read(stored.size()), stored);
    }
    if (kind == "left" || kind == "read-only") QCOMPARE(settings_.read(file), settingsFile(saved));
    if (kind == "cr") {
        QByteArray expected = settingsFile(saved);
        // The save keeps the line ends it finds: a file with CR alone gets no LF from it.
        expected.replace('\n', '\r');
        QCOMPARE(settings_.read(file), expected);
    }
    QCOMPARE(folderEntries(QFileInfo(file).absolutePath()).filter(".tmp"), QStringList());
    // Gives the owner write access again, without which QTemporaryDir could not empty the folder
    // when it goes. For the other kinds there is no such folder and the call has no effect.
    QFile::setPermissions(scratch.filePath("program"), QFileDevice::Permissions(0x7700));
}

void tst_Settings::closeWritesOnceAsKeyByKey() {
    MainSettings s = startValues();
    s.Tempo = 120;
    s.Time = 4;
    KeyboardState keyboard;
    keyboard.ChannelIndex = 9;
    keyboard.ChannelMusicals[3] = 40;
    const QString single = settings_.path("single.ini");
    QFile::remove(single);
    // Begins with a comment and has Jukebox ahead of Melotrix, so both ways of saving have to fit
    // their keys into the same existing text.
    const QByteArray start = "; the user's own note\n[Jukebox]\nRandom=True\n";
    settings_.write(start, single);
    settings_.write(start, path());

    modGeneral::SaveSettings(single, s);
    modUPianoGeneral::SaveChannelMusical(single, keyboard);
    // One call for what the two above do in turn; the results have to agree byte for byte.
    modGeneral::SaveAllSettings(path(), s, keyboard);
    QCOMPARE(settings_.read(path()), settings_.read(single));

    // The keyboard's own switch-off write that follows finds nothing to change.
    struct stat first {
    }, second{};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &first), 0);
    modUPianoGeneral::SaveChannelMusical(path(), keyboard);
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &second), 0);
    // A save that puts a new file in place by renaming would give the path another inode. The same
    // number shows that the file was not replaced.
    QCOMPARE(second.st_ino, first.st_ino);
}

void tst_Settings::killDuringTheCloseLeavesOldOrNew() {
    QTemporaryDir scratch;
    const QString file = scratch.filePath("Melotrix.ini");
    MainSettings oldSettings = startValues();
    KeyboardState oldKeyboard;
    MainSettings newSettings = startValues();
    newSettings.OnTop = true;
    newSettings.Position = QPointF(-1234.5, 700);
    newSettings.Tempo = 180;
    newSettings.Time = 3;
    KeyboardState newKeyboard;
    newKeyboard.ChannelIndex = 15;
    for (int n = 0; n < 16; ++n)
        newKeyboard.ChannelMusicals[n] = std::int16_t(100 + n);

    // This save and the one below produce the two reference texts, each from no file at all. The
    // second is timed as well, and its file is the state in which the first round begins.
    modGeneral::SaveAllSettings(file, newSettings, newKeyboard);
    const QByteArray newer = settings_.read(file);
    QVERIFY(QFile::remove(file));
    QElapsedTimer clock;
    clock.start();
    modGeneral::SaveAllSettings(file, oldSettings, oldKeyboard);
    const qint64 writeNs = clock.nsecsElapsed();
    const QByteArray older = settings_.read(file);
    QVERIFY(older != newer);

    // The close written over and over by a child, killed at a random moment of it.
    QRandomGenerator random(QRandomGenerator::global()->generate());
    // Room for about four saves plus half a millisecond: with a save of 200 us the window is 1300
    // us. Each round sleeps for a random time below that, so the kills fall at different points of
    // the child's work.
    const auto window = std::chrono::nanoseconds(4 * writeNs + 500'000);
    int newSeen = 0, tempsAfterKill = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            // The child never leaves this loop except by the kill, so it cannot run on into the
            // checks or remove the scratch folder.
            for (;;) {
                modGeneral::SaveAllSettings(file, newSettings, newKeyboard);
                modGeneral::SaveAllSettings(file, oldSettings, oldKeyboard);
            }
        }
        // Has to come before the kill: a failed fork returns -1, and kill(-1, SIGKILL) would go to
        // every process this user may signal.
        QVERIFY(writer > 0);
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(random.bounded(qint64(window.count()))));
        ::kill(writer, SIGKILL);
        // Once waitpid returns, the child is gone and can no longer change the file while it is
        // read below.
        QCOMPARE(::waitpid(writer, nullptr, 0), writer);

        const QByteArray now = settings_.read(file);
        if (now != older && now != newer)
            QFAIL(qPrintable(QString("round %1 left a mix:\n%2").arg(round).arg(now)));
        newSeen += now == newer;
        // Everything beyond Melotrix.ini itself is counted. The file is there in every round,
        // because a save has completed before each fork.
        tempsAfterKill += folderEntries(scratch.path()).size() - 1;

        // The next start and close: the old settings again, and nothing of the killed writer.
        modGeneral::SaveAllSettings(file, oldSettings, oldKeyboard);
        QCOMPARE(settings_.read(file), older);
        QCOMPARE(folderEntries(scratch.path()), QStringList{"Melotrix.ini"});
    }
    qInfo("200 kills within %lld us: %d left the new file, %d a temporary file until the next "
          "write",
          qlonglong(window.count() / 1000), newSeen, tempsAfterKill);
    // The old text is also what a child killed before its first save leaves behind. Only a new
    // text proves that a child got as far as completing a save.
    QVERIFY(newSeen > 0); // the kills did land during the writes
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
