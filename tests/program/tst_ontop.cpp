// The real program's on-top state under Xvfb: from the settings file, and its button.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {
QByteArray WindowState(const QString& window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", window, "_NET_WM_STATE"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput();
}
} // namespace

class TestOnTop : public QObject {
    Q_OBJECT
private slots:
    void storedOnTopAndTheButton() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        program.writeSettings("[Melotrix]\nOnTop=True\nLeft=30\nTop=30\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        QVERIFY(WindowState(program.windowId()).contains("_NET_WM_STATE_ABOVE"));
        // Button 10, the on-top pin, at (448, 3) 11 x 10 on the skin.
        const QPoint pin = program.windowPosition() + QPoint(453, 8);
        harness::Program::xdotool(
            {"mousemove", QString::number(pin.x()), QString::number(pin.y()), "click", "1"});
        // Leaving the band of a mapped window is the window manager's to carry out, and the
        // test display has none; the window must stay shown in its place meanwhile.
        QTest::qWait(300);
        QCOMPARE(program.windowPosition(), QPoint(30, 30));
        QVERIFY(!harness::Program::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                            QString::number(program.process().processId()),
                                            "--name", "^Melotrix$"})
                     .isEmpty());
        QVERIFY(program.stop(SIGTERM));
        QVERIFY(program.readSettings().contains("OnTop=False"));
    }
};

QTEST_GUILESS_MAIN(TestOnTop)
#include "tst_ontop.moc"
