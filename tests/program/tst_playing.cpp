// The real program under Xvfb, played from the computer keyboard through xdotool: what
// reaches a real JACK MIDI peer, and what the built-in synthesizer plays to PulseAudio.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

class TestPlaying : public QObject {
    Q_OBJECT
private slots:
    void typedKeysSendNotesAndKeyPressure() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump("playing-dump-typed");
        harness::Program program;
        QVERIFY2(harness::StartPlaying(program, dump), qPrintable(dump.error() + program.error()));
        harness::Program::xdotool({"key", "--delay", "80", "z", "s", "x"});
        const QStringList got = harness::HexMessages(dump.waitForMessages(9));
        QCOMPARE(got, (QStringList{"90 30 40", "a0 60 40", "80 30 00", "90 31 40", "a0 60 40",
                                   "80 31 00", "90 32 40", "a0 60 40", "80 32 00"}));
        QVERIFY(program.stop(SIGTERM));
    }

    void heldKeySoundsOnce() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump("playing-dump-held");
        harness::Program program;
        QVERIFY2(harness::StartPlaying(program, dump), qPrintable(dump.error() + program.error()));
        harness::Program::xdotool({"keydown", "z"});
        QTest::qWait(1200); // long enough for the server's auto-repeat to start
        harness::Program::xdotool({"keyup", "z"});
        QTest::qWait(500);
        const QStringList got = harness::HexMessages(dump.messages());
        QCOMPARE(got.count("90 30 40"), 1);
        QCOMPARE(got.count("80 30 00"), 1);
        QVERIFY2(got.count("a0 60 40") >= 2, qPrintable(got.join(" | "))); // one per repeat
        QCOMPARE(got.last(), QString("80 30 00"));
        QVERIFY(program.stop(SIGTERM));
    }

    void builtInSynthSoundsWhileAKeyIsHeld() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        harness::Program program;
        // On PulseAudio, where the recorder hears it (with JACK it plays there: tst_studio).
        QVERIFY2(program.start({"--audio-driver", "pulseaudio"}), qPrintable(program.error()));
        QTest::qWait(500);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        harness::Recorder recorder(program.process().processId());
        harness::Program::xdotool({"keydown", "c"});
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        recorder.recordFor(600);
        harness::Program::xdotool({"keyup", "c"});
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.02, qPrintable(QString("peak %1").arg(level.peak)));
        QVERIFY(program.stop(SIGTERM));
    }
};

QTEST_MAIN(TestPlaying)
#include "tst_playing.moc"
