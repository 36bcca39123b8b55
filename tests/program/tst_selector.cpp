// The real program: the instrument selector's list drops down under the box, and a click on
// the box while the list is open only closes it, so two clicks change no instrument; after a
// choice from the list the box is drawn flat again once the pointer has left it.

#include "Harness.h"
#include "Program.h"

#include <QImage>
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

void MoveTo(QPoint at) {
    harness::Program::xdotool(
        {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

// The box's frame as the screen shows it: its two outer pixel rings and the drop-down button
// at its right end; the chosen name inside is left out.
QImage Frame(harness::Program& program) {
    constexpr QRect Box(10, 57, 138, 14); // in the window
    constexpr int Button = 20;
    QImage shot = program.grabSkin(Box).convertToFormat(QImage::Format_RGB32);
    for (int y = 2; y < Box.height() - 2; ++y)
        for (int x = 2; x < Box.width() - Button; ++x)
            shot.setPixel(x, y, 0);
    return shot;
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

    void choiceWithTheMouseLeavesTheBoxFlat() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=50\n[Channel_Musical]\n1=40\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        const QPoint window = program.windowPosition();
        MoveTo(window + QPoint(240, 300)); // below the window
        QTest::qWait(300);
        const QImage flat = Frame(program);
        MoveTo(window + QPoint(79, 64));
        QTest::qWait(300);
        QVERIFY(Frame(program) != flat); // hovered: raised
        harness::Program::xdotool({"click", "1"});
        QTest::qWait(400);
        QCOMPARE(VisibleWindows(program), 2);
        MoveTo(window + QPoint(60, 100)); // over an entry of the list under the box
        QTest::qWait(200);
        harness::Program::xdotool({"click", "1"});
        QTest::qWait(300);
        QCOMPARE(VisibleWindows(program), 1); // chosen, the list closed
        MoveTo(window + QPoint(240, 300));
        QTest::qWait(500);
        const QImage after = Frame(program);
        QVERIFY(program.stop(SIGTERM));
        QVERIFY(after == flat);
    }
};

QTEST_MAIN(TestSelector)
#include "tst_selector.moc"
