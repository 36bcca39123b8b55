// The INI reader and writer against real files in a temporary folder.

#include "TempSettings.h"
#include "Tools.h"
#include "platform/settings/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ProfileFile::InstalledDataFolder;
using platform::ProfileFile::Locate;
using platform::ProfileFile::Read;
using platform::ProfileFile::Write;

namespace {

// A null text stands for "no file at all".
const QByteArray NoFile;

// The settings files of the first-file tests, by where they are.
const QByteArray FirstDefaults = "[Melotrix]\nTempo=77\n";
// The Tempo differs in each of these files, so the content of a located file tells which one it
// was copied from.
const QByteArray SecondDefaults = "[Melotrix]\nTempo=88\n";
const QByteArray BesideTheProgram = "[Melotrix]\nTempo=99\n";
const QByteArray UsersOwn = "[Melotrix]\nTempo=66\n";

// Any name but "first" gets the second text, so the "relative" folder holds SecondDefaults too.
QByteArray DefaultsIn(const QString& folder) {
    return folder == "first" ? FirstDefaults : SecondDefaults;
}

// An environment variable set for a scope (unset for a null value), then as it was.
class ScopedVariable {
public:
    // had_ is kept beside the old value so that a variable that was not set is unset again, rather
    // than left behind as an empty one.
    ScopedVariable(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        // Null and empty differ here: an empty value that is not null sets the variable to
        // nothing.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly over a newer setting.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers pass
    // literals.
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace

// Most tests are tables: a _data slot fills the rows and the slot of the same name runs once for
// each. They share settings_, whose file init() removes before each row, while tests that change
// permissions, mounts or the environment build a scratch folder of their own. Read() and Write()
// are checked against exact bytes first, and the later tests rely on them.
class tst_ProfileFile : public QObject {
    Q_OBJECT

    support::TempSettings settings_;
    QString path() const { return settings_.path(); }

private slots:
    void init() { settings_.remove(); }

    void readsByTheClassicRules_data();
    void readsByTheClassicRules();
    void cutsToTheBuffer_data();
    void cutsToTheBuffer();
    void writes_data();
    void writes();
    void keepsOtherKeysOnAWrite();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void aWritableFileHasNoWriteProblem_data();
    void aWritableFileHasNoWriteProblem();
    void locates_data();
    void locates();
    void startsFromTheFirstFileFound_data();
    void startsFromTheFirstFileFound();
    void batchWritesAsKeyByKey_data();
    void batchWritesAsKeyByKey();
    void leavesWhatIsNoRegularFile_data();
    void leavesWhatIsNoRegularFile();
    void writesThroughALink();
    void removesStaleTemporaryFiles();
};

// Each row gives the bytes of the file, the names asked for and the value expected. QCOMPARE takes
// a null and an empty QString as equal, so an expected "" covers a missing key as well as an empty
// value.
void tst_ProfileFile::readsByTheClassicRules_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* name, const QByteArray& file, const QString& section,
                  const QString& key, const QString& expected) {
        QTest::newRow(name) << file << section << key << expected;
    };

    const QByteArray plain = "[Melotrix]\nOnTop=True\nTempo=120\n[Jukebox]\nRandom=False\n";
    row("plain", plain, "Melotrix", "Tempo", "120");
    row("second section", plain, "Jukebox", "Random", "False");
    row("section in any case", plain, "mELOTRIX", "OnTop", "True");
    row("key in any case", plain, "Melotrix", "TEMPO", "120");
    row("missing key", plain, "Melotrix", "Time", "");
    row("key of another section", plain, "Jukebox", "Tempo", "");
    row("missing section", plain, "Channel_Musical", "1", "");
    row("missing file", NoFile, "Melotrix", "Tempo", "");
    row("empty value", QByteArray("[A]\nk=\n"), "A", "k", "");
    row("key without '='", QByteArray("[A]\nk\n"), "A", "k", "");
    row("blanks around names and value", QByteArray("  [ A ]  \n\t k \t=  some value \t\n"), "A",
        "k", "some value");
    row("blanks in the asked names", plain, " Melotrix ", " Tempo ", "120");
    // The quotes go after the outer blanks are trimmed, and the blanks inside them stay, which is
    // how a value can begin or end with one.
    row("double quotes dropped", QByteArray("[A]\nk=\" x \"\n"), "A", "k", " x ");
    row("single quotes dropped", QByteArray("[A]\nk='x'\n"), "A", "k", "x");
    row("unmatched quotes kept", QByteArray("[A]\nk=\"x'\n"), "A", "k", "\"x'");
    // One character is both the first and the last here, so dropping a pair needs at least two.
    row("a lone quote kept", QByteArray("[A]\nk=\"\n"), "A", "k", "\"");
    row("first '=' splits", QByteArray("[A]\nk=a=b\n"), "A", "k", "a=b");
    row("comment is no key", QByteArray("[A]\n;k=1\n"), "A", ";k", "");
    row("first of two keys", QByteArray("[A]\nk=1\nK=2\n"), "A", "k", "1");
    // The search ends with the first section of the name: [a] matches "A" as well, but its k is
    // never reached.
    row("first of two sections", QByteArray("[A]\nx=1\n[a]\nk=2\n"), "A", "k", "");
    row("key before any section", QByteArray("k=1\n[A]\n"), "A", "k", "");
    row("CR LF lines", QByteArray("[A]\r\nk=1\r\nj=2\r\n"), "A", "k", "1");
    row("no final line end", QByteArray("[A]\nk=1"), "A", "k", "1");
    row("CR lines", QByteArray("[A]\rk=1\rj=2\r"), "A", "j", "2");
    // The ends are CR, CR LF, LF, CR and none, and they have to give five lines: [A], k=1, j=2,
    // [B], j=3. Splitting at one kind alone would run some of them together.
    row("mixed line ends", QByteArray("[A]\rk=1\r\nj=2\n[B]\rj=3"), "B", "j", "3");
    // The file's single byte E9 is the character that UTF-8 writes as C3 A9.
    row("Latin-1 bytes", QByteArray("[A]\nk=caf\xe9\n"), "A", "k",
        QString::fromUtf8("caf\xc3\xa9"));
    // The broken header opens nothing, so k=1 stands before any section and cannot be found.
    row("header without ']' is no section", QByteArray("[A\nk=1\n"), "A", "k", "");
}

void tst_ProfileFile::readsByTheClassicRules() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Null means no file is made, while an empty array that is not null makes an empty file.
    if (!file.isNull()) settings_.write(file);

    QCOMPARE(Read(path(), section, key), expected);
}

// The buffer size counts a closing null character as the old profile calls did, so a size of n
// leaves room for n - 1: 255 gives 254 and 10 gives 9.
void tst_ProfileFile::cutsToTheBuffer_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("expected");

    QTest::newRow("300 into 255") << 300 << 255 << 254;
    QTest::newRow("254 fits 255") << 254 << 255 << 254;
    QTest::newRow("253 fits 255") << 253 << 255 << 253;
    QTest::newRow("20 into 10") << 20 << 10 << 9;
}

void tst_ProfileFile::cutsToTheBuffer() {
    QFETCH(int, length);
    QFETCH(int, bufferSize);
    QFETCH(int, expected);
    QByteArray value;
    // The letters run on from a to z and round again, so the result must be the head of the value:
    // 20 into 10 gives "abcdefghi".
    for (int i = 0; i < length; ++i)
        value += char('a' + i % 26);
    settings_.write("[A]\nk=" + value + "\n");

    QCOMPARE(Read(path(), "A", "k", bufferSize), QString::fromLatin1(value.left(expected)));
}

// Files are compared byte for byte, so each row also fixes what a write must not touch: comments,
// order, line ends and spelling.
void tst_ProfileFile::writes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    auto row = [](const char* name, const QByteArray& before, const QString& section,
                  const QString& key, const QString& value, const QByteArray& after) {
        QTest::newRow(name) << before << section << key << value << after;
    };

    row("creates the file", NoFile, "A", "k", "1", QByteArray("[A]\nk=1\n"));
    // QByteArray("") is empty but not null, so the file exists here, unlike in the row before.
    row("fills an empty file", QByteArray(""), "A", "k", "1", QByteArray("[A]\nk=1\n"));
    row("new key at the end of its section", QByteArray("[A]\nx=1\ny=2\n[B]\nz=3\n"), "A", "k", "4",
        QByteArray("[A]\nx=1\ny=2\nk=4\n[B]\nz=3\n"));
    // The new line goes after the last line that is not blank, so the gap before the next header
    // stays where it was.
    row("new key before the blank lines that end its section", QByteArray("[A]\nx=1\n\n[B]\n"), "A",
        "k", "4", QByteArray("[A]\nx=1\nk=4\n\n[B]\n"));
    row("new key after a comment of its section", QByteArray("[A]\nx=1\n; note\n"), "A", "k", "4",
        QByteArray("[A]\nx=1\n; note\nk=4\n"));
    row("new key in a section found in any case", QByteArray("[MELOTRIX]\nx=1\n"), "Melotrix", "k",
        "4", QByteArray("[MELOTRIX]\nx=1\nk=4\n"));
    row("new section at the end of the file", QByteArray("[A]\nx=1\n"), "B", "k", "4",
        QByteArray("[A]\nx=1\n[B]\nk=4\n"));
    // The last line first gets the end it lacked, or the header would be glued on as x=1[B].
    row("new section after a last line without its end", QByteArray("[A]\nx=1"), "B", "k", "4",
        QByteArray("[A]\nx=1\n[B]\nk=4\n"));
    row("replaces the value in place", QByteArray("; kept\n[A]\nx=1\nk=old\ny=2\n"), "A", "k",
        "new", QByteArray("; kept\n[A]\nx=1\nk=new\ny=2\n"));
    // The line is rebuilt from the file's own spelling of the key and the new value. The section
    // and key asked for serve the search alone, and the blanks around the old names are lost.
    row("replaces a key found in any case, keeping its spelling",
        QByteArray("[A]\n  OnTop = 1  \nz=2\n"), "a", "ONTOP", "True",
        QByteArray("[A]\nOnTop=True\nz=2\n"));
    // Read() answers with the first of two keys, so a write to the second would not be seen again.
    row("replaces the first of two keys", QByteArray("[A]\nk=1\nk=2\n"), "A", "k", "3",
        QByteArray("[A]\nk=3\nk=2\n"));
    row("replaces in the first of two sections", QByteArray("[A]\nk=1\n[A]\nk=2\n"), "A", "k", "3",
        QByteArray("[A]\nk=3\n[A]\nk=2\n"));
    row("keeps CR LF", QByteArray("[A]\r\nk=1\r\n"), "A", "j", "2",
        QByteArray("[A]\r\nk=1\r\nj=2\r\n"));
    row("keeps CR", QByteArray("[A]\rk=1\r"), "A", "j", "2", QByteArray("[A]\rk=1\rj=2\r"));
    // The line end is taken from the file: CR closes the unfinished k=1 and ends both new lines.
    row("new section in the file's CR", QByteArray("[A]\rk=1"), "B", "j", "2",
        QByteArray("[A]\rk=1\r[B]\rj=2\r"));
    // The file's first line ends in CR LF, yet the replaced line keeps its own CR; no single style
    // is forced on a mixed file.
    row("keeps each line's own end", QByteArray("[A]\r\nk=1\ry=2\n"), "A", "k", "3",
        QByteArray("[A]\r\nk=3\ry=2\n"));
    // Replacing adds no line end, unlike appending after such a line.
    row("a last line without its end", QByteArray("[A]\nk=1"), "A", "k", "2",
        QByteArray("[A]\nk=2"));
    // The bytes FF and E9 are not valid UTF-8, so a detour through it would damage a line that was
    // not even asked for.
    row("keeps unknown lines and bytes", QByteArray("junk\n[A]\nk=1\nother=\xff\xe9\n"), "A", "k",
        "2", QByteArray("junk\n[A]\nk=2\nother=\xff\xe9\n"));
    row("writes Latin-1", NoFile, "A", "k", QString::fromUtf8("caf\xc3\xa9"),
        QByteArray("[A]\nk=caf\xe9\n"));
}

void tst_ProfileFile::writes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isNull()) settings_.write(before);

    QVERIFY(Write(path(), section, key, value));
    QCOMPARE(settings_.read(), after);
    // Reading the value back ties the two halves together: what Write() stores, Read() has to find
    // under the same names.
    QCOMPARE(Read(path(), section, key), value);
}

// The third write goes to the end of [A], before the [B] made in between, and the fourth finds x
// in spite of its case and replaces 1 by 4 in place.
void tst_ProfileFile::keepsOtherKeysOnAWrite() {
    QVERIFY(Write(path(), "A", "x", "1"));
    QVERIFY(Write(path(), "B", "y", "2"));
    QVERIFY(Write(path(), "A", "z", "3"));
    QVERIFY(Write(path(), "a", "X", "4"));

    QCOMPARE(settings_.read(), QByteArray("[A]\nx=4\nz=3\n[B]\ny=2\n"));
}

void tst_ProfileFile::failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("reason"); // what the writer says, as the system words it
    QTest::newRow("folder is a regular file") << "parent"
                                              << "Not a directory";
    // The full disk is imitated by a file size limit, hence the wording of that error.
    QTest::newRow("disk full while writing") << "full"
                                             << "File too large";
    // The super-user writes into read-only folders, so those cases need an ordinary user; what
    // stops the super-user too needs the super-user to make.
    if (geteuid() != 0) {
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "Permission denied";
        QTest::newRow("read-only file") << "read-only file"
                                        << "Permission denied";
    } else {
        QTest::newRow("read-only mount") << "read-only mount"
                                         << "Read-only file system";
        QTest::newRow("immutable file") << "immutable file"
                                        << "Operation not permitted";
        QTest::newRow("full file system") << "full file system"
                                          << "No space left on device";
    }
}

// Puts an obstacle in the way, commits a batch of one key and expects four things: a failure, the
// system's reason, the old bytes untouched, and no temporary file beside them.
void tst_ProfileFile::failedWriteLeavesTheOldFile() {
    QFETCH(QString, why);
    QFETCH(QString, reason);
    support::TempSettings scratch;
    const QByteArray old = "[A]\nk=old\n";
    const QString folder = scratch.path("folder");
    QVERIFY(QDir().mkpath(folder));
    const QString file = scratch.path("folder/Melotrix.ini");
    scratch.write(old, "folder/Melotrix.ini");

    QString target = file;
    QString value = "new";
    // Declared after scratch and therefore destroyed before it; the undo commands set below name
    // paths inside that folder.
    tools::Obstacle obstacle;
    if (why == "parent") {
        // A path under the file itself: nothing can be created there.
        target = QDir(file).filePath("Melotrix.ini");
    } else if (why == "full") {
        // 4000 characters do not fit the limit of 1000 bytes set below, so the write breaks off
        // after it has begun.
        value = QString(4000, u'x');
    } else if (why == "read-only folder") {
        // Without write permission no new file can be made beside the old one. The undo gives it
        // back so that the folder can be emptied.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        obstacle.undo = QStringList{"chmod", "700", folder};
    } else if (why == "read-only file") {
        // The folder stays writable, so renaming a new file over this one would work; the refusal
        // has to come from the file's own permission. No undo is needed, since deleting asks for
        // the folder's permission.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    } else if (why == "read-only mount") {
        // The folder is mounted onto itself, so its files keep their paths but writes through them
        // are refused, even to the super-user.
        QVERIFY2(tools::Succeeds("mount", {"--bind", "-o", "ro", folder, folder}),
                 "mount --bind failed");
        obstacle.undo = QStringList{"umount", folder};
    } else if (why == "immutable file") {
        // The immutable flag forbids changing, renaming or deleting the file, so it must be
        // cleared before the scratch can go.
        QVERIFY2(tools::Succeeds("chattr", {"+i", file}), "chattr +i failed");
        obstacle.undo = QStringList{"chattr", "-i", file};
    } else if (why == "full file system") {
        // A small file system holding the old file and a filler that takes the rest.
        QVERIFY2(tools::Succeeds("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}),
                 "mount -t tmpfs failed");
        obstacle.undo = QStringList{"umount", folder};
        // The new mount hides the file written above, so the old content is written again inside
        // it.
        scratch.write(old, "folder/Melotrix.ini");
        QFile filler(QDir(folder).filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // QFile buffers its writes, so flush() is what meets the full file system; the loop ends
        // when either call fails.
        while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {
        }
        filler.close();
        value = QString(8000, u'x');
    }

    // A batch is used instead of Write() because its error() tells the reason.
    platform::ProfileFile::Batch batch(target);
    batch.write("A", "k", value);
    bool written = true;
    if (why == "full") {
        // A file size limit makes the write run out of room half-way, as a full disk does.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error instead.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Just the soft limit is lowered. The hard one stays, so an ordinary user may raise the
        // soft limit again afterwards.
        small.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        written = batch.commit();
        // Put back before any check, because the limit holds for the whole process and a failed
        // check returns at once.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    } else {
        written = batch.commit();
    }

    QVERIFY(!written);
    QVERIFY2(batch.error().contains(reason), qPrintable(batch.error()));
    QCOMPARE(scratch.read("folder/Melotrix.ini"), old);
    // Temporary files have names that begin with a dot, so the listing must include hidden ones.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeAll("filler");
    QCOMPARE(left, QStringList{"Melotrix.ini"});
    // What could be known before the write is said by WriteProblem() too.
    if (why != "full" && why != "full file system")
        QVERIFY2(platform::ProfileFile::WriteProblem(target).contains(reason),
                 qPrintable(platform::ProfileFile::WriteProblem(target)));
}

void tst_ProfileFile::aWritableFileHasNoWriteProblem_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("file there") << true;
    QTest::newRow("file not there yet") << false;
}

void tst_ProfileFile::aWritableFileHasNoWriteProblem() {
    QFETCH(bool, exists);
    if (exists) settings_.write("[A]\nk=1\n");
    QCOMPARE(platform::ProfileFile::WriteProblem(path()), QString());
    // The folder is listed whole, hidden files included, so anything extra in it fails this check.
    QCOMPARE(QDir(settings_.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             exists ? QStringList{"Melotrix.ini"} : QStringList{}); // the try left nothing
}

void tst_ProfileFile::locates_data() {
    // "writable", "missing", "file", "read-only", or "installed": a writable folder with the
    // data folder of an installed program beside it.
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("configHome"); // "absolute", "unset" or "relative"
    QTest::addColumn<bool>("beside");

    QTest::newRow("writable program folder") << "writable"
                                             << "absolute" << true;
    QTest::newRow("missing program folder") << "missing"
                                            << "absolute" << false;
    QTest::newRow("program folder is a file") << "file"
                                              << "absolute" << false;
    QTest::newRow("no XDG_CONFIG_HOME") << "missing"
                                        << "unset" << false;
    // The XDG rules take absolute paths alone, so this row expects the same folder as the unset
    // variable: .config under HOME.
    QTest::newRow("relative XDG_CONFIG_HOME is ignored") << "missing"
                                                         << "relative" << false;
    // The program folder is writable here, yet the file must not go beside the program; the data
    // folder marks it as installed.
    QTest::newRow("installed program") << "installed"
                                       << "absolute" << false;
    QTest::newRow("installed program, no XDG_CONFIG_HOME") << "installed"
                                                           << "unset" << false;
    // Permissions do not stop the super-user, for whom this folder would count as writable.
    if (geteuid() != 0)
        QTest::newRow("read-only program folder") << "read-only"
                                                  << "absolute" << false;
}

void tst_ProfileFile::locates() {
    QFETCH(QString, programDir);
    QFETCH(QString, configHome);
    QFETCH(bool, beside);
    support::TempSettings scratch;
    const QString home = scratch.path("home");
    const QString config = scratch.path("config");
    // Only the home folder is made. The config folder is left out on purpose, as Locate() has to
    // create the path down to "melotrix" itself.
    QVERIFY(QDir().mkpath(home));

    const QString program = scratch.path("program");
    if (programDir == "writable" || programDir == "read-only" || programDir == "installed")
        QVERIFY(QDir().mkpath(program));
    if (programDir == "installed") QVERIFY(QDir().mkpath(InstalledDataFolder(program)));
    if (programDir == "file") scratch.write("not a folder", "program");
    if (programDir == "read-only")
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    // The block ends the changed environment right after the call, before checks that may return
    // early.
    QString located;
    {
        const ScopedVariable homeVariable("HOME", home);
        // The null QString for "unset" makes ScopedVariable remove the variable.
        const ScopedVariable configVariable("XDG_CONFIG_HOME", configHome == "absolute" ? config
                                                               : configHome == "relative"
                                                                   ? "relative/config"
                                                                   : QString());
        located = Locate(program, "Melotrix.ini");
    }

    // With "absolute" this is config/melotrix in the scratch; with "unset" or "relative" it is
    // home/.config/melotrix.
    const QString expectedFolder = beside ? program
                                   : configHome == "absolute"
                                       ? QDir(config).filePath("melotrix")
                                       : QDir(home).filePath(".config/melotrix");
    QCOMPARE(located, QDir(expectedFolder).filePath("Melotrix.ini"));
    // The folder must exist already, since the write that follows is meant to succeed at once.
    QVERIFY(QFileInfo(expectedFolder).isDir());
    QVERIFY(Write(located, "A", "k", "1"));
    if (!beside) QVERIFY(!QFileInfo::exists(QDir(program).filePath("Melotrix.ini")));
}

// A new user's file starts as a copy of the first file found: beside a program that is not
// installed but cannot keep its file there, then the administrator's defaults in the folders
// of XDG_CONFIG_DIRS in their order. None of those is ever changed.
void tst_ProfileFile::startsFromTheFirstFileFound_data() {
    QTest::addColumn<QString>("program");      // "build folder", "read-only" or "installed"
    QTest::addColumn<bool>("besideFile");      // a Melotrix.ini beside the program
    QTest::addColumn<QString>("configDirs");   // XDG_CONFIG_DIRS, of folders of the scratch
    QTest::addColumn<QStringList>("defaults"); // the folders holding melotrix/Melotrix.ini
    QTest::addColumn<bool>("userFile");        // the user has a file already
    QTest::addColumn<QByteArray>("expected");  // the located file, NoFile for none

    // A file lies beside the program as well, and an installed program must pass over it.
    QTest::newRow("installed: the first folder's defaults")
        << "installed" << true << "first:second" << QStringList{"first", "second"} << false
        << FirstDefaults;
    QTest::newRow("installed: the next folder's when the first has none")
        << "installed" << false << "first:second" << QStringList{"second"} << false
        << SecondDefaults;
    // The relative folder really holds a file, so the row fails if the entry is looked up instead
    // of skipped.
    QTest::newRow("installed: a relative folder is none")
        << "installed" << false << "relative:second" << QStringList{"relative", "second"} << false
        << SecondDefaults;
    // Locate() still names the user's file but makes none, not even an empty one.
    QTest::newRow("installed: no defaults, no file")
        << "installed" << true << "first:second" << QStringList{} << false << NoFile;
    QTest::newRow("installed: the user's own file stays")
        << "installed" << false << "first" << QStringList{"first"} << true << UsersOwn;
    QTest::newRow("build folder: its own file, no defaults")
        << "build folder" << true << "first" << QStringList{"first"} << false << BesideTheProgram;
    if (geteuid() != 0) {
        // Both candidates are present here, which shows their order; the next row takes the one
        // beside the program away.
        QTest::newRow("read-only folder: the file beside it first")
            << "read-only" << true << "first" << QStringList{"first"} << false << BesideTheProgram;
        QTest::newRow("read-only folder without one: the defaults")
            << "read-only" << false << "first" << QStringList{"first"} << false << FirstDefaults;
    }
}

// Builds the folders of the row in a scratch, calls Locate() once and checks the path, the content
// there and that the sources did not change.
void tst_ProfileFile::startsFromTheFirstFileFound() {
    QFETCH(QString, program);
    QFETCH(bool, besideFile);
    QFETCH(QString, configDirs);
    QFETCH(QStringList, defaults);
    QFETCH(bool, userFile);
    QFETCH(QByteArray, expected);
    support::TempSettings scratch;
    const QString programDir = scratch.path("bin");
    QVERIFY(QDir().mkpath(programDir));
    if (program == "installed") QVERIFY(QDir().mkpath(InstalledDataFolder(programDir)));
    // The files go in first, as the folder may lose its write permission further down.
    if (besideFile) scratch.write(BesideTheProgram, "bin/Melotrix.ini");
    for (const QString& folder : defaults) {
        QVERIFY(QDir().mkpath(scratch.path(folder + "/melotrix")));
        scratch.write(DefaultsIn(folder), folder + "/melotrix/Melotrix.ini");
    }
    if (userFile) {
        QVERIFY(QDir().mkpath(scratch.path("config/melotrix")));
        scratch.write(UsersOwn, "config/melotrix/Melotrix.ini");
    }
    if (program == "read-only")
        QVERIFY(QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner));
    QStringList dirs;
    // "relative" is passed on bare, and the other names become absolute paths in the scratch.
    for (const QString& folder : configDirs.split(':'))
        dirs << (folder == "relative" ? folder : scratch.path(folder));

    QString located;
    {
        const ScopedVariable configHome("XDG_CONFIG_HOME", scratch.path("config"));
        const ScopedVariable systemConfig("XDG_CONFIG_DIRS", dirs.join(':'));
        // A relative folder would be found from the current one: the scratch.
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(scratch.folder()));
        located = Locate(programDir, "Melotrix.ini");
        QVERIFY(QDir::setCurrent(current));
    }

    const QString expectedFile = program == "build folder"
                                     ? scratch.path("bin/Melotrix.ini")
                                     : scratch.path("config/melotrix/Melotrix.ini");
    QCOMPARE(located, expectedFile);
    // A null expected value means that no file may exist; an empty file would fail here, though
    // its content would compare equal below.
    QCOMPARE(QFileInfo::exists(located), !expected.isNull());
    QCOMPARE(scratch.read(located), expected.isNull() ? QByteArray() : expected);
    // What the program only reads is as it was.
    if (besideFile) QCOMPARE(scratch.read("bin/Melotrix.ini"), BesideTheProgram);
    for (const QString& folder : defaults)
        QCOMPARE(scratch.read(folder + "/melotrix/Melotrix.ini"), DefaultsIn(folder));
    // Write permission comes back so that the file in the folder can be deleted with the scratch.
    if (program == "read-only")
        QVERIFY(QFile::setPermissions(programDir,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_ProfileFile::batchWritesAsKeyByKey_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("no file") << NoFile;
    // A comment, a blank line that ends a section and a last line without its end are together in
    // this row.
    QTest::newRow("LF file") << QByteArray("; mine\n[B]\nk=old\n\n[A]\nx=1");
    QTest::newRow("CR LF file") << QByteArray("[B]\r\nk=old\r\n");
    QTest::newRow("CR file") << QByteArray("[b]\rK=old\r[C]\r");
}

// The same writes go through Write() one at a time and through one batch, and the single writes,
// tested above, give the expected bytes.
void tst_ProfileFile::batchWritesAsKeyByKey() {
    QFETCH(QByteArray, before);
    const QString single = settings_.path("single.ini");
    // A file from an earlier run of this test must not become the starting point of a row without
    // one.
    QFile::remove(single);
    if (!before.isNull()) {
        settings_.write(before, path());
        settings_.write(before, single);
    }
    // The list has new sections, a key written twice and one in another case. Without a file it
    // ends as [A] x=4, y=3, then [B] k=newer, then [C] n=1.
    const QList<QStringList> writes{{"A", "x", "2"}, {"B", "k", "new"}, {"C", "n", "1"},
                                    {"A", "y", "3"}, {"a", "X", "4"},   {"B", "k", "newer"}};

    platform::ProfileFile::Batch batch(path());
    for (const QStringList& w : writes) {
        QVERIFY(Write(single, w[0], w[1], w[2]));
        batch.write(w[0], w[1], w[2]);
    }
    QCOMPARE(settings_.read(path()), before); // nothing reaches the file before the commit
    QVERIFY(batch.commit());

    QCOMPARE(settings_.read(path()), settings_.read(single));
}

void tst_ProfileFile::leavesWhatIsNoRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("file over 1 MB") << "big";
}

// Each kind must be refused by Read(), Problem() and Write() alike and still be there afterwards
// as the same kind of thing.
void tst_ProfileFile::leavesWhatIsNoRegularFile() {
    QFETCH(QString, kind);
    const QByteArray name = QFile::encodeName(path());
    const QByteArray start = "[A]\nk=1\n";
    // Opening a FIFO for reading waits for a writer, and none comes here, so the kind has to be
    // found out without a blocking open.
    if (kind == "fifo") QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    // This device never reaches an end, so reading until one would not finish.
    if (kind == "zero") QVERIFY(QFile::link("/dev/zero", path()));
    if (kind == "folder") QVERIFY(QDir().mkdir(path()));
    if (kind == "dangling") QVERIFY(QFile::link(settings_.path("nothing"), path()));
    if (kind == "big") {
        settings_.write(start, path());
        // One byte over the limit. The file still starts with a valid k=1, so the empty answer
        // comes from its size and not from its content.
        QVERIFY(QFile::resize(path(), platform::ProfileFile::MaxSize + 1));
    }
    const QFileInfo before(path());

    QCOMPARE(Read(path(), "A", "k"), QString());
    QVERIFY(!platform::ProfileFile::Problem(path()).isEmpty());
    QVERIFY(!Write(path(), "A", "k", "2"));

    const QFileInfo after(path());
    // A link must remain one: renaming a new file onto the path would put a regular file in its
    // place.
    QCOMPARE(after.isSymLink(), kind == "zero" || kind == "dangling");
    QCOMPARE(after.isDir(), kind == "folder");
    QCOMPARE(after.size(), before.size());
    if (kind == "big") QCOMPARE(settings_.read(path()).left(start.size()), start);
    // QFile::remove() does not delete folders, and the path must be free for the next row.
    if (kind == "folder") QDir(path()).removeRecursively();
    QFile::remove(path());
}

// The new content has to reach the file the link points to, and the link itself must survive, for
// a user who keeps the settings elsewhere.
void tst_ProfileFile::writesThroughALink() {
    const QString target = settings_.path("real.ini");
    settings_.write("[A]\nk=1\n", target);
    QVERIFY(QFile::link(target, path()));

    QCOMPARE(Read(path(), "A", "k"), QString("1"));
    QVERIFY(Write(path(), "A", "k", "2"));

    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(settings_.read(target), QByteArray("[A]\nk=2\n"));
    QFile::remove(target);
}

void tst_ProfileFile::removesStaleTemporaryFiles() {
    // A writer that is gone, and one that still runs (the process that started this test).
    const pid_t gone = fork();
    // _exit() leaves the child without running the exit handlers or flushing the buffers it shares
    // in copy with the test.
    if (gone == 0) _exit(0);
    QVERIFY(gone > 0);
    // Until it is waited for, the ended child keeps its process number and would still look alive.
    QCOMPARE(waitpid(gone, nullptr, 0), gone);
    // The name of a temporary file carries the number of the process that writes it, which is how
    // a later writer can tell a leftover from work in progress.
    const QString stale = settings_.path(".Melotrix.ini." + QString::number(gone) + ".tmp");
    const QString live = settings_.path(".Melotrix.ini." + QString::number(getppid()) + ".tmp");
    settings_.write("[A]\nk=half", stale);
    settings_.write("[A]\nk=busy", live);

    // The cleaning is part of an ordinary write, with no call of its own.
    QVERIFY(Write(path(), "A", "k", "1"));

    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(live));
    // The write leaves this one alone, so the test has to delete it.
    QFile::remove(live);
}

QTEST_GUILESS_MAIN(tst_ProfileFile)
#include "tst_profilefile.moc"
