// The real program's command keys under Xvfb, typed with xdotool.

#include "Harness.h"
#include "Program.h"

#include <QImage>
#include <QtTest>
#include <csignal>

namespace {
bool Focus(harness::Program& program) {
    QTest::qWait(300);
    harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
    return true;
}

// Ctrl held down while the letter is typed, as a person does it: `xdotool key ctrl+k` lets
// Ctrl go before the letter's key-up, where these commands run.
void CtrlKey(const QString& letter) {
    harness::Program::xdotool({"keydown", "ctrl"});
    harness::Program::xdotool({"key", letter});
    harness::Program::xdotool({"keyup", "ctrl"});
}

// The on-screen keys.
QImage Keys(harness::Program& program) {
    return program.grabSkin({6, 73, 467, 75});
}

// A right click on the skin opens the popup menu; Down, Down and Return choose "Jukebox",
// the item after "CD Playback".
void ChooseJukebox(harness::Program& program) {
    const QPoint skin = program.windowPosition() + QPoint(60, 50);
    harness::Program::xdotool(
        {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
    QTest::qWait(300);
    harness::Program::xdotool({"key", "Down", "Down", "Return"});
    QTest::qWait(300);
}
} // namespace

class TestWindowKeys : public QObject {
    Q_OBJECT
private slots:
    void escapeClosesAndWritesTheSettings() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        Focus(program);
        harness::Program::xdotool({"key", "Escape"});
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY(program.readSettings().contains("Tempo=120"));
    }

    void jukeboxModeIgnoresTheKeysButAltF4() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=50\nTop=60\nKeyUse=True\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        Focus(program);
        ChooseJukebox(program);
        Focus(program);
        harness::Program::xdotool({"key", "Escape", "space", "KP_Add", "F1"});
        CtrlKey("k");
        CtrlKey("p");
        harness::Program::xdotool({"key", "shift+3"});
        QTest::qWait(500);
        QCOMPARE(program.process().state(), QProcess::Running);
        harness::Program::xdotool({"key", "alt+F4"});
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitCode(), 0);
        // Switching to the jukebox stored the keyboard's channel settings; closing wrote the rest.
        const QByteArray settings = program.readSettings();
        QVERIFY(settings.contains("[Channel_Musical]"));
        QVERIFY(settings.contains("KeyUse=True")); // Ctrl+P did nothing
    }

    void ctrlKAndCtrlPRunOnTheLettersKeyUp() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        program.writeSettings("[Melotrix]\nKeyUse=True\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        Focus(program);
        const QImage digital = Keys(program);
        CtrlKey("k"); // the picture keys
        QTest::qWait(300);
        QVERIFY2(Keys(program) != digital, "Ctrl+K did not change the key style");
        CtrlKey("k"); // and back
        QTest::qWait(300);
        QVERIFY(Keys(program) == digital);
        CtrlKey("p"); // played notes no longer move the keys: stored at the close
        QTest::qWait(300);
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(program.readSettings().contains("KeyUse=False"), program.readSettings());
    }
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
