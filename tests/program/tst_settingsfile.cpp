// The real program under Xvfb: the settings file it creates, reads and writes back.

#include "Program.h"
#include "Tools.h"

#include <QProcess>
#include <QtTest>
#include <csignal>

namespace {
// The file's lines without blank ones, so the comparison is about keys, values and order.
QStringList Lines(const QByteArray& text) {
    QStringList lines;
    // Trimming takes off a carriage return or spaces at the ends too, so such differences do not
    // count in a comparison.
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromLatin1(line.trimmed());
    return lines;
}

// The whole file expected after a close, in the order the program writes it; only the position,
// the channel and the instruments vary. The defaults stand for channel 0 and instrument 1
// everywhere. musicals must hold at least 16 entries, as the loop below indexes it without a
// check.
QStringList ExampleFile(QPoint at, const QString& channel = "0",
                        const QStringList& musicals = QStringList(16, "1")) {
    QStringList lines{"[Melotrix]",
                      "OnTop=False",
                      QString("Left=%1").arg(at.x()),
                      QString("Top=%1").arg(at.y()),
                      "KeyUse=False",
                      "Tempo=120",
                      "Time=4",
                      "Channel=" + channel,
                      "[Jukebox]",
                      "Autoplay=False",
                      "Repeat=False",
                      "Random=False",
                      "[Channel_Musical]"};
    // The keys count from 1 and the list from 0: key 3 takes musicals[2].
    for (int n = 1; n <= 16; ++n)
        lines << QString("%1=%2").arg(n).arg(musicals[n - 1]);
    return lines;
}

// The display's size in its own pixels.
QRect DisplayRect() {
    const QByteArray size = harness::Program::xdotool({"getdisplaygeometry"});
    // xdotool prints the width and height with a space between. Anything else gives an empty
    // rectangle, which the caller has to check for.
    const QList<QByteArray> wh = size.split(' ');
    return wh.size() == 2 ? QRect(0, 0, wh[0].toInt(), wh[1].toInt()) : QRect();
}

QString Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Makes the settings file unwritable in one of the ways the super-user meets too.
bool Block(const QString& how, const harness::Program& program, tools::Obstacle& obstacle) {
    // Each branch notes in obstacle.undo the command that takes the obstacle away before making
    // it, so the way back is already known once the obstacle stands. False means that it could not
    // be made.
    const QString file = program.settingsFile();
    // The folder is mounted over itself, so the same path turns read-only while the files beneath
    // keep their state. The lazy unmount works even if something still has the folder in use.
    if (how == "read-only mount") {
        obstacle.undo = QStringList{"umount", "-l", program.folder()};
        return tools::Succeeds("mount", {"--bind", "-o", "ro", program.folder(), program.folder()});
    }
    // Permission bits would not stop root; the immutable flag does, for writing, renaming over and
    // removing alike.
    if (how == "immutable file") {
        obstacle.undo = QStringList{"chattr", "-i", file};
        return tools::Succeeds("chattr", {"+i", file});
    }
    // A folder in the file's place.
    obstacle.undo = QStringList{"rmdir", file};
    // The file has to go first, since mkdir fails on a name that is taken. Its old content is lost
    // here, unlike in the other two ways.
    return QFile::remove(file) && QDir().mkdir(file);
}

// The lines of the program's output that say a settings file cannot be written.
QStringList Unwritten(const QString& output) {
    // Both phrases must stand on the same line. The lines are returned rather than a yes or no, so
    // that a test can count how often it was said.
    QStringList lines;
    for (const QString& line : output.split('\n'))
        if (line.contains("cannot be written") && line.contains("settings")) lines << line;
    return lines;
}
} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheFileAndCloseWritesItWhole_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void firstStartCreatesTheFileAndCloseWritesItWhole() {
        QFETCH(int, signal);
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        // Read while the program still runs: the file is there already, with Tempo and Time at 0.
        // The close then writes 120 and 4, as ExampleFile expects, so the two states can be told
        // apart.
        const QStringList atStart = Lines(program.readSettings());
        QVERIFY2(atStart.contains("Tempo=0") && atStart.contains("Time=0"),
                 qPrintable(atStart.join('|')));
        // No position was stored, so the expected Left and Top are measured, and that must happen
        // while the window still exists.
        const QPoint at = program.windowPosition();
        QVERIFY(program.stop(signal));
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(Lines(program.readSettings()), ExampleFile(at));
    }

    // Just two values are out of range: Channel=16, where the first channel is stored as 0, and
    // instrument 129 under key 3. Both come back as the defaults of ExampleFile, 0 and 1, and
    // every other line comes back as it was stored.
    void outOfRangeChannelAndInstrumentStartAtOne() {
        harness::Program program;
        QByteArray stored = "[Melotrix]\nOnTop=False\nLeft=40\nTop=50\nKeyUse=False\n"
                            "Tempo=120\nTime=4\nChannel=16\n[Jukebox]\nAutoplay=False\n"
                            "Repeat=False\nRandom=False\n[Channel_Musical]\n";
        for (int n = 1; n <= 16; ++n)
            stored += QByteArray::number(n) + (n == 3 ? "=129\n" : "=1\n");
        program.writeSettings(stored);
        QVERIFY2(program.start(), qPrintable(program.error()));
        QCOMPARE(program.windowPosition(), QPoint(40, 50));
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(Lines(program.readSettings()), ExampleFile(QPoint(40, 50)));
    }

    void positionOffEveryScreenIsNotUsed() {
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=-5000\nTop=9000\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        const QPoint at = program.windowPosition();
        // The limit of 2000 is only a loose one: it tells a place near the screen from the stored
        // 9000 without asking for the display's size.
        QVERIFY2(at.x() >= 0 && at.y() >= 0 && at.y() < 2000,
                 qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(program.stop(SIGTERM));
        const QStringList lines = Lines(program.readSettings());
        // The place where the window really stood is saved, so the unusable -5000 does not survive
        // the close.
        QVERIFY(lines.contains(QString("Left=%1").arg(at.x())));
    }

    // A place stored at scale 1 lies half off the screen at scale 2, where the same screen
    // has half as many pixels: it comes back whole, moved the least.
    void positionStoredAtScaleOneComesBackWholeAtScaleTwo() {
        harness::Program first;
        first.writeSettings("[Melotrix]\nLeft=400\nTop=300\n");
        QVERIFY2(first.start(), qPrintable(first.error()));
        QCOMPARE(first.windowPosition(), QPoint(400, 300));
        QVERIFY(first.stop(SIGTERM));

        harness::Program second;
        second.writeSettings(first.readSettings());
        // setProcessEnvironment replaces the whole environment, so it starts from a copy of this
        // process's own, which keeps variables such as DISPLAY. It must be set before the start to
        // have an effect.
        QProcessEnvironment scaled = QProcessEnvironment::systemEnvironment();
        scaled.insert("QT_SCALE_FACTOR", "2");
        second.process().setProcessEnvironment(scaled);
        QVERIFY2(second.start(), qPrintable(second.error()));
        const QRect screen = DisplayRect();
        QVERIFY(!screen.isEmpty());
        const QRect window = second.windowGeometry();
        QVERIFY2(screen.contains(window), qPrintable(Text(window) + " on " + Text(screen)));
        // The window is measured in the display's pixels, but the file counts in units of the
        // scaled program. Left goes from 400 to 160, which is 320 pixels at factor 2; Top stays at
        // 300, which is 600 pixels.
        QCOMPARE(window.topLeft(), QPoint(2 * 160, 2 * 300)); // sideways only
        QVERIFY(second.stop(SIGTERM));
        // Saved in the program's units again: 160, not the 320 measured on the display.
        QVERIFY(Lines(second.readSettings()).contains("Left=160"));
    }

    // The settings made unwritable while the program runs: the close by a signal says so once
    // on standard error, naming the file and the reason, and the old file stays whole.
    void aFileThatCannotBeReplacedAtTheCloseIsSaidOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        // The first two reasons are the system's own error texts; the third is no such text but
        // the program's wording for a folder. The word "folder" matches neither name that Block
        // tests for and so takes its last branch.
        QTest::newRow("read-only mount") << "read-only mount"
                                         << "Read-only file system";
        QTest::newRow("immutable file") << "immutable file"
                                        << "Operation not permitted";
        QTest::newRow("folder in its place") << "folder"
                                             << "it is not a regular file";
    }
    void aFileThatCannotBeReplacedAtTheCloseIsSaidOnce() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        // Taken before Block, which in the folder case removes the file.
        const QByteArray before = program.readSettings();
        QVERIFY(!before.isEmpty());
        tools::Obstacle obstacle;
        QVERIFY2(Block(how, program, obstacle), "the file could not be made unwritable");
        harness::Program::xdotool({"windowmove", program.windowId(), "120", "130"}); // to be saved
        QTest::qWait(300);
        QVERIFY(program.stop(SIGTERM));
        // A failed save does not change the exit code; the message is the only sign of it.
        QCOMPARE(program.process().exitCode(), 0);
        const QStringList said = Unwritten(program.output());
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(program.settingsFile()) && said[0].contains(reason),
                 qPrintable(said[0]));
        obstacle.clear();
        // In the folder case there is no old file left to compare, as Block removed it.
        if (how != "folder") QCOMPARE(program.readSettings(), before);
    }

    // Closed by the user, the same is said in a message box, which the close waits for.
    void aFileThatCannotBeReplacedAtTheUsersCloseIsShown() {
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        tools::Obstacle obstacle;
        QVERIFY(Block("immutable file", program, obstacle));
        harness::Program::xdotool({"windowmove", program.windowId(), "120", "130"}); // to be saved
        QTest::qWait(300);
        // The key goes to the focused window, so the main window needs the focus before Escape can
        // close it.
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        harness::Program::xdotool({"key", "Escape"});
        const QString pid = QString::number(program.process().processId());
        QString box;
        // The box has the same title and process as the main window, so only its id tells them
        // apart. The search goes on for 100 rounds with a wait of 100 ms after each, at least 10 s
        // in all.
        for (int i = 0; i < 100 && box.isEmpty(); ++i, QTest::qWait(100))
            for (const QByteArray& id :
                 harness::Program::xdotool(
                     {"search", "--onlyvisible", "--pid", pid, "--name", "^Melotrix$"})
                     .split('\n'))
                if (!id.isEmpty() && QString::fromLatin1(id) != program.windowId())
                    box = QString::fromLatin1(id);
        QVERIFY2(!box.isEmpty(), "no message box");
        // The box alone does not prove that the close waits for it; the process must still run
        // while it is shown, and end only after Return has answered it below.
        QVERIFY2(program.process().state() == QProcess::Running, "the close did not wait");
        QTest::qWait(300); // shown, then given the keys
        harness::Program::xdotool({"windowfocus", "--sync", box});
        QTest::qWait(150);
        harness::Program::xdotool({"key", "Return"});
        QVERIFY(program.process().waitForFinished(10000));
        QCOMPARE(Unwritten(program.output()), QStringList()); // shown, not printed
    }

    // A file that cannot be written when the program starts is said then, once.
    void aFileThatCannotBeWrittenAtTheStartIsSaidOnce() {
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n");
        tools::Obstacle obstacle;
        // The order matters: the file must exist before it can be made immutable, and must be so
        // before the program starts.
        QVERIFY(Block("immutable file", program, obstacle));
        QVERIFY2(program.start(), qPrintable(program.error()));
        QTest::qWait(500);
        // Collected before the stop, so that only what the start said is counted and nothing the
        // close may add.
        const QStringList said = Unwritten(program.output());
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(program.settingsFile()) &&
                     said[0].contains("Operation not permitted"),
                 qPrintable(said[0]));
        QVERIFY(program.stop(SIGTERM));
    }
};

// The test process shows no window and handles no images itself, so an application object without
// a GUI is enough; the display is reached through xdotool and the program.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
