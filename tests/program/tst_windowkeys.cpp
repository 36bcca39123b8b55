// The real program's command keys under Xvfb, typed with xdotool.

#include "Harness.h"
#include "Program.h"

#include <QtTest>

namespace {
bool Focus(harness::Program& program) {
    QTest::qWait(300);
    harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
    return true;
}

// A right click on the skin opens the popup menu; Down, Down and Return choose "Jukebox",
// the item after "CD Playback".
void ChooseJukebox(harness::Program& program) {
    const QPoint skin = program.windowPosition() + QPoint(60, 50);
    harness::Program::xdotool({"mousemove", QString::number(skin.x()), QString::number(skin.y()),
                               "click", "3"});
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
        program.writeSettings("[Melotrix]\nLeft=50\nTop=60\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        Focus(program);
        ChooseJukebox(program);
        Focus(program);
        harness::Program::xdotool({"key", "Escape", "space", "KP_Add", "F1", "ctrl+k", "ctrl+p",
                                   "shift+3"});
        QTest::qWait(500);
        QCOMPARE(program.process().state(), QProcess::Running);
        harness::Program::xdotool({"key", "alt+F4"});
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitCode(), 0);
        // Switching to the jukebox stored the keyboard's channel settings; closing wrote the rest.
        const QByteArray settings = program.readSettings();
        QVERIFY(settings.contains("[Channel_Musical]"));
        QVERIFY(settings.contains("KeyUse=False")); // Ctrl+P did nothing
    }
};

QTEST_GUILESS_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
