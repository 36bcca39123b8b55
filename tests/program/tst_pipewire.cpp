// The real program under PipeWire (through PipeWire's JACK library, as pw-jack runs it) while
// PipeWire stops and starts again under a held key: the program lives on, its JACK ports come
// back with their connection, the tip bar says the device is ready again without a step, notes
// and sound flow again, and SIGTERM still ends it at once.

#include "Harness.h"
#include "PrivatePipeWire.h"
#include "Program.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtTest>
#include <csignal>

namespace {
const QRect TipBar{108, 29, 264, 12};
constexpr int kBackWithinMs = 5000;

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(50);
    }
    return true;
}

bool Connected(const QString& from, const QString& to) {
    return harness::jackConnections(from).contains(to);
}

// The loudest the sink plays while a key is held for a while.
double HeldKeyPeak(const char* key) {
    harness::Recorder recorder;
    if (!recorder.start()) return -1;
    harness::Program::xdotool({"keydown", key});
    recorder.recordFor(800);
    harness::Program::xdotool({"keyup", key});
    return recorder.stop().peak;
}
} // namespace

class TestPipeWire : public QObject {
    Q_OBJECT
private slots:
    void serverReturnsUnderAHeldKey_data() {
        QTest::addColumn<bool>("synth"); // the built-in synth as the mapper, else a JACK port
        QTest::newRow("a JACK MIDI port") << false;
        QTest::newRow("the built-in synth") << true;
    }

    void serverReturnsUnderAHeldKey() {
        QFETCH(bool, synth);
        HARNESS_REQUIRE("DISPLAY");
        harness::PrivatePipeWire pipewire;
        QVERIFY2(pipewire.start(), qPrintable(pipewire.error()));
        const QString client = "pw-dump-" + QString::number(QCoreApplication::applicationPid());
        auto dump = std::make_unique<harness::MidiDump>(client);
        harness::Program program;
        if (synth) {
            QVERIFY2(program.start(), qPrintable(program.error()));
            QTest::qWait(500);
            harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
            QVERIFY2(HeldKeyPeak("z") > 0.01, "the synth is not heard under PipeWire");
        } else {
            QVERIFY2(harness::StartPlaying(program, *dump), qPrintable(program.error()));
        }
        const QImage ready = program.grabSkin(TipBar);
        harness::Program::xdotool({"keydown", "z"});
        if (!synth)
            QCOMPARE(harness::HexMessages(dump->waitForMessages(2)),
                     (QStringList{"90 30 40", "a0 60 40"}));

        dump.reset();
        pipewire.stop();
        QVERIFY2(program.waitForLook(TipBar, ready, true, 10000),
                 "the tip bar still shows the device as ready");
        QVERIFY2(pipewire.start(), qPrintable(pipewire.error()));
        dump = std::make_unique<harness::MidiDump>(client);
        QVERIFY2(dump->start(), qPrintable(dump->error()));

        QVERIFY2(WaitUntil([] { return harness::jackLsp().contains("Melotrix:MIDI in"); },
                           kBackWithinMs),
                 qPrintable("the program's ports are not back: " + harness::jackLsp().join(", ")));
        if (synth) {
            QVERIFY2(WaitUntil([] { return harness::jackLsp().contains("Melotrix:Synth out L"); },
                               kBackWithinMs),
                     "the synth's ports are not back");
            QVERIFY2(program.waitForLook(TipBar, ready, false, kBackWithinMs),
                     "the tip bar does not say the synth is ready again");
            harness::Program::xdotool({"keyup", "z"});
            QVERIFY2(HeldKeyPeak("x") > 0.01, "the synth is not heard after the server's return");
        } else {
            QVERIFY2(WaitUntil([&] { return Connected("Melotrix:MIDI out", dump->portName()); },
                               kBackWithinMs),
                     "MIDI out is not connected to the chosen port again");
            QVERIFY2(program.waitForLook(TipBar, ready, false, kBackWithinMs),
                     "the tip bar does not say the device is ready again");
            dump->clear();
            harness::Program::xdotool({"keyup", "z"});
            harness::Program::xdotool({"key", "--delay", "80", "x"});
            QStringList notes;
            for (const QString& m : harness::HexMessages(dump->waitForMessages(4)))
                if (m.startsWith('9') || m.startsWith('8')) notes << m;
            QCOMPARE(notes, (QStringList{"80 30 00", "90 32 40", "80 32 00"}));
        }
        QVERIFY2(program.stop(SIGTERM, 2000), "SIGTERM did not end the program within 2 s");
    }

    // Started while no server runs: once PipeWire starts, its ports are there, a port started
    // after the program is reached with a device step, and it plays.
    void programStartedBeforeTheServer() {
        HARNESS_REQUIRE("DISPLAY");
        harness::PrivatePipeWire pipewire;
        QVERIFY2(pipewire.start(), qPrintable(pipewire.error())); // for its environment
        pipewire.stop();
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        QVERIFY2(pipewire.start(), qPrintable(pipewire.error()));
        harness::MidiDump dump;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        QVERIFY2(WaitUntil([] { return harness::jackLsp().contains("Melotrix:MIDI out"); },
                           kBackWithinMs),
                 "the program's ports did not come with the server");
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        harness::Program::xdotool({"key", "KP_Decimal"});
        QVERIFY2(WaitUntil([&] { return Connected("Melotrix:MIDI out", dump.portName()); },
                           kBackWithinMs),
                 "a device step does not reach the port");
        dump.waitForMessages(1);
        dump.clear();
        harness::Program::xdotool({"key", "--delay", "80", "z"});
        QCOMPARE(harness::HexMessages(dump.waitForMessages(3)),
                 (QStringList{"90 30 40", "a0 60 40", "80 30 00"}));
        QVERIFY2(program.stop(SIGTERM, 2000), "SIGTERM did not end the program within 2 s");
    }
};

QTEST_MAIN(TestPipeWire)
#include "tst_pipewire.moc"
