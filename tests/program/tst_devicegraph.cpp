// The real program's device steps over the JACK graph as it is at the step: a port that
// appeared after the program started is reached, and what a step sends after it let the old
// port go reaches only the new one.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {
void Key(const char* name) {
    harness::Program::xdotool({"key", "--delay", "60", name});
}

bool WaitForConnection(const QString& port, const QString& other, int timeoutMs) {
    return QTest::qWaitFor([&] { return harness::jackConnections(port).contains(other); },
                           timeoutMs);
}

// The program's client once its ports are there.
bool WaitForOwnPorts() {
    return QTest::qWaitFor(
        [] {
            const QStringList ports = harness::jackLsp();
            return ports.contains("Melotrix:MIDI out") && ports.contains("Melotrix:MIDI in");
        },
        5000);
}
} // namespace

class TestDeviceGraph : public QObject {
    Q_OBJECT
private slots:
    void portStartedLaterIsReachedByAStep() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        QVERIFY2(WaitForOwnPorts(), "the program's JACK ports are not there");
        harness::MidiDump sink;
        QVERIFY2(sink.start(), qPrintable(sink.error()));
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        Key("KP_Decimal");
        QVERIFY2(WaitForConnection("Melotrix:MIDI out", sink.portName(), 3000),
                 "the step does not reach the port started after the program");
        const QStringList heard = harness::HexMessages(sink.waitForMessages(1));
        QVERIFY2(heard.value(0) == "c0 00", qPrintable(heard.join(" | ")));
        QVERIFY(program.stop(SIGTERM));
    }

    void stepSendsOnlyToTheNewPort() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        HARNESS_REQUIRE("DISPLAY");
        harness::MidiDump one;
        QVERIFY2(one.start(), qPrintable(one.error()));
        harness::MidiDump other;
        QVERIFY2(other.start(), qPrintable(other.error()));
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        QVERIFY2(WaitForOwnPorts(), "the program's JACK ports are not there");
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        // The server lists the two in an order of its own: the first step reaches one of them.
        Key("KP_Decimal");
        const auto reached = [](const harness::MidiDump& dump) {
            return harness::jackConnections("Melotrix:MIDI out").contains(dump.portName());
        };
        QVERIFY2(QTest::qWaitFor([&] { return reached(one) || reached(other); }, 3000),
                 "the first step reaches neither port");
        harness::MidiDump& first = reached(one) ? one : other;
        harness::MidiDump& second = reached(one) ? other : one;
        first.waitForMessages(1);
        first.clear();
        Key("KP_Decimal");
        QVERIFY2(WaitForConnection("Melotrix:MIDI out", second.portName(), 3000),
                 "the second step does not reach the second port");
        const QStringList heard = harness::HexMessages(second.waitForMessages(1));
        QVERIFY2(heard.value(0) == "c0 00", qPrintable(heard.join(" | ")));
        second.clear();
        Key("z");
        QCOMPARE(harness::HexMessages(second.waitForMessages(3)),
                 (QStringList{"90 30 40", "a0 60 40", "80 30 00"}));
        // The port left behind heard what came before the step, up to its all sound off, and
        // nothing after it: no program change, no note.
        const QStringList left = harness::HexMessages(first.messages());
        QVERIFY2(left.value(left.size() - 1) == "b0 78 7f" && !left.contains("c0 00"),
                 qPrintable(left.join(" | ")));
        QVERIFY(!reached(first));
        QVERIFY(program.stop(SIGTERM));
    }
};

QTEST_MAIN(TestDeviceGraph)
#include "tst_devicegraph.moc"
