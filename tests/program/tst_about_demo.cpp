// The real program's About item under Xvfb, its MIDI mapper on a real JACK MIDI peer: the box
// shows while the demo plays, O closes it and stops the demo, the player's settings come back;
// no demo in jukebox mode; System Info with and without a tool on PATH.

#include "Harness.h"
#include "Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

// Channel 3 with instrument 25 and channel 1 with instrument 10 are the player's.
const QByteArray PlayersSettings("[Melotrix]\nLeft=40\nTop=40\nChannel=2\n"
                                 "[Channel_Musical]\n1=10\n3=25\n");

QStringList VisibleWindows(harness::Program& program, const QString& name) {
    const QByteArray found =
        harness::Program::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                   QString::number(program.process().processId()), "--name", name});
    return found.isEmpty() ? QStringList{} : QString::fromLatin1(found).split('\n');
}

// Waits until exactly `count` windows of that name show; their ids.
QStringList WaitForWindows(harness::Program& program, const QString& name, int count,
                           int timeoutMs = 5000) {
    QStringList windows;
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        windows = VisibleWindows(program, name);
        if (windows.size() == count) break;
        QTest::qWait(100);
    }
    return windows;
}

void Focus(const QString& window) {
    harness::Program::xdotool({"windowfocus", "--sync", window});
    QTest::qWait(150);
}

// A right click on the skin opens the popup menu; its A key is "&About Melotrix...".
void ChooseAbout(harness::Program& program) {
    const QPoint skin = program.windowPosition() + QPoint(60, 50);
    harness::Program::xdotool(
        {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
    QTest::qWait(300);
    harness::Program::xdotool({"key", "a"});
}

// Its second item, after "CD Playback", is "Jukebox" (or "Piano" in jukebox mode): clicked,
// 32 pixels below the menu's corner at the pointer.
void ChooseJukebox(harness::Program& program) {
    const QPoint skin = program.windowPosition() + QPoint(60, 50);
    const QPoint item = skin + QPoint(40, 32);
    harness::Program::xdotool(
        {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
    QTest::qWait(400);
    harness::Program::xdotool(
        {"mousemove", QString::number(item.x()), QString::number(item.y()), "click", "1"});
    QTest::qWait(400);
}

// Starts the program on the peer with the player's settings and waits for its switch-on.
bool Start(harness::Program& program, harness::MidiDump& dump,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    if (!dump.start()) return false;
    program.writeSettings(PlayersSettings);
    program.process().setProcessEnvironment(environment);
    if (!program.start({"--midi-mapper", dump.clientName()})) return false;
    dump.waitForMessages(4, 3000); // program change and pan, then the selector's choice
    QTest::qWait(300);
    Focus(program.windowId());
    dump.clear();
    return true;
}

// A stand-in system-information tool that leaves a mark when it runs.
bool WriteStandIn(const QString& folder, const QString& mark) {
    QFile file(QDir(folder).filePath("kinfocenter"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QString("#!/bin/sh\necho ran > '%1'\n").arg(mark).toUtf8());
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestAboutDemo : public QObject {
    Q_OBJECT
private slots:
    void aboutPlaysTheDemoUntilOClosesIt() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        harness::Program program;
        QVERIFY2(Start(program, dump), qPrintable(dump.error() + program.error()));
        ChooseAbout(program);
        const QStringList about = WaitForWindows(program, "^About Melotrix$", 1);
        QCOMPARE(about.size(), 1);

        // After the start pause: the drawn instrument on channel 1, then step 0's two notes
        // at velocity 127 from base note 60.
        QStringList got = harness::HexMessages(dump.waitForMessages(3, 4000));
        QVERIFY2(got.size() >= 3, qPrintable(got.join(" | ")));
        QVERIFY2(got[0].startsWith("c0 "), qPrintable(got.join(" | ")));
        QCOMPARE(got.mid(1, 2), (QStringList{"90 4c 7f", "90 39 7f"}));
        QTest::qWait(1500); // a few more steps

        Focus(about.first());
        harness::Program::xdotool({"key", "o"});
        QCOMPARE(WaitForWindows(program, "^About Melotrix$", 0).size(), 0);
        QTest::qWait(600); // a step that came late would show here
        got = harness::HexMessages(dump.messages());
        const int restored = got.indexOf("c0 09"); // channel 1's own instrument, 10
        QVERIFY2(restored > 0, qPrintable(got.join(" | ")));
        QCOMPARE(got.mid(restored, 2), (QStringList{"c0 09", "c2 18"})); // then channel 3's
        // The O's key-up reaches the keyboard once the box is gone: a note off of its key on
        // the player's channel, nothing else.
        for (const QString& m : got.mid(restored + 2))
            QVERIFY2(m.startsWith("82 "), qPrintable(got.mid(restored).join(" | ")));
        // Every note the demo started has ended, all on channel 1.
        QMap<QString, int> sounding;
        for (const QString& m : got.mid(1, restored - 1)) {
            QVERIFY2(m.startsWith("90 ") || m.startsWith("80 "), qPrintable(m));
            sounding[m.mid(3, 2)] += m.startsWith("90 ") ? 1 : -1;
        }
        for (auto [note, count] : sounding.asKeyValueRange())
            QVERIFY2(count == 0, qPrintable("note " + note + " left sounding"));

        dump.clear();
        Focus(program.windowId());
        harness::Program::xdotool({"key", "z"});
        got = harness::HexMessages(dump.waitForMessages(1));
        QVERIFY2(!got.isEmpty(), "the typed note did not arrive");
        QCOMPARE(got.first(), QString("92 30 40")); // channel 3, velocity 64, base note 60
        QVERIFY(program.stop(SIGTERM));
    }

    void noDemoInJukeboxMode() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        harness::Program program;
        QVERIFY2(Start(program, dump), qPrintable(dump.error() + program.error()));
        ChooseJukebox(program);
        dump.clear();
        ChooseAbout(program);
        const QStringList about = WaitForWindows(program, "^About Melotrix$", 1);
        QCOMPARE(about.size(), 1);
        QTest::qWait(1800); // the start pause and a few steps
        QCOMPARE(harness::HexMessages(dump.messages()), QStringList{});
        Focus(about.first());
        harness::Program::xdotool({"key", "Return"});
        QCOMPARE(WaitForWindows(program, "^About Melotrix$", 0).size(), 0);
        // Back to the keyboard: it switches on with the player's channel and instrument.
        Focus(program.windowId());
        ChooseJukebox(program);
        const QStringList got = harness::HexMessages(dump.waitForMessages(2));
        QVERIFY2(got.size() >= 2, qPrintable(got.join(" | ")));
        QCOMPARE(got.mid(0, 2), (QStringList{"c2 18", "b2 0a 40"}));
        QVERIFY(program.stop(SIGTERM));
    }

    // S starts the first tool found on PATH; with none, the message shows and the program
    // goes on once it is closed.
    void systemInfo() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        QTemporaryDir tools;
        const QString mark = tools.filePath("mark");
        QVERIFY(WriteStandIn(tools.path(), mark));
        for (const QString& path : {tools.path(), QString()}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("PATH", path);
            harness::MidiDump dump;
            harness::Program program;
            QVERIFY2(Start(program, dump, environment), qPrintable(dump.error() + program.error()));
            ChooseAbout(program);
            const QStringList about = WaitForWindows(program, "^About Melotrix$", 1);
            QCOMPARE(about.size(), 1);
            Focus(about.first());
            harness::Program::xdotool({"key", "s"});
            QCOMPARE(WaitForWindows(program, "^About Melotrix$", 0).size(), 0);
            if (!path.isEmpty()) {
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 5000);
                QCOMPARE(VisibleWindows(program, "^Melotrix$").size(), 1); // no message
                QFile::remove(mark);
            } else {
                // The message box carries the program's title beside the main window.
                const QStringList windows = WaitForWindows(program, "^Melotrix$", 2);
                QCOMPARE(windows.size(), 2);
                const QString box =
                    windows.first() == program.windowId() ? windows.last() : windows.first();
                Focus(box);
                harness::Program::xdotool({"key", "Return"});
                QCOMPARE(WaitForWindows(program, "^Melotrix$", 1).size(), 1);
                QVERIFY(!QFile::exists(mark));
            }
            QCOMPARE(program.process().state(), QProcess::Running);
            QVERIFY(program.stop(SIGTERM));
        }
    }
};

QTEST_GUILESS_MAIN(TestAboutDemo)
#include "tst_about_demo.moc"
