// The real program: the instrument selector's list drops down under the box, and a click on
// the box while the list is open only closes it, so two clicks change no instrument.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {
// The program's windows on the screen: the main window, and the list while it is open.
int VisibleWindows(harness::Program& program) {
    const QByteArray found =
        harness::Program::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                   QString::number(program.process().processId()), ""});
    return found.isEmpty() ? 0 : int(found.split('\n').size());
}
} // namespace

class TestSelector : public QObject {
    Q_OBJECT
private slots:
    void twoClicksOnTheSelectorChangeNoInstrument_data() {
        QTest::addColumn<QPoint>("inBox"); // in the window, over the box (10, 57, 138 x 14)
        QTest::newRow("middle") << QPoint(79, 64);
        QTest::newRow("lower edge") << QPoint(60, 69);
        QTest::newRow("arrow") << QPoint(142, 64);
    }
    void twoClicksOnTheSelectorChangeNoInstrument() {
        QFETCH(QPoint, inBox);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        harness::Program program;
        // Instrument 40 on channel 1: the list opens in its middle, entries above and below.
        program.writeSettings("[Melotrix]\nLeft=40\nTop=50\n[Channel_Musical]\n1=40\n");
        QVERIFY2(program.start({"--midi-mapper", dump.clientName()}), qPrintable(program.error()));
        dump.waitForMessages(2); // the switch-on's program and pan
        QTest::qWait(300);
        dump.clear();

        const QPoint at = program.windowPosition() + inBox;
        harness::Program::xdotool(
            {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        harness::Program::xdotool({"click", "1"});
        QTest::qWait(400);
        const int whileOpen = VisibleWindows(program);
        harness::Program::xdotool({"click", "1"});
        QTest::qWait(400);
        const int afterwards = VisibleWindows(program);
        const QStringList sent = harness::HexMessages(dump.messages());
        QVERIFY(program.stop(SIGTERM));

        QCOMPARE(whileOpen, 2);  // the first click opened the list
        QCOMPARE(afterwards, 1); // the second closed it
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(" | ")));
    }
};

QTEST_GUILESS_MAIN(TestSelector)
#include "tst_selector.moc"
