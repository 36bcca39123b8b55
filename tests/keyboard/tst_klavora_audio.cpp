// The keyboard control on the real built-in synthesizer: it sounds on PulseAudio, and
// without one its switch-on reports the device that does not open.

#include "Doubles.h"
#include "Harness.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "platform/midi/MidiOutput.h"

#include <QtTest>

class TestKlavoraAudio : public QObject {
    Q_OBJECT

    static std::unique_ptr<platform::MidiOutput> Synth(const QString& driver) {
        platform::MidiConfig config;
        config.audioDriver = driver;
        return platform::CreateSystemMidiOutput(config);
    }

private slots:
    void noteIsHeardOnTheAudioServer() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        doubles::TestServices t;
        t.services.midi = Synth("pulseaudio"); // where the recorder hears it
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(k.DeviceChangeErr(), QString("Ready"));
        harness::Recorder recorder(QCoreApplication::applicationPid());
        k.instrument().KeyNoteOn(12); // the stream opens with the first note
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        recorder.recordFor(500);
        k.instrument().KeyNoteOff(12);
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.02, qPrintable(QString("peak %1").arg(level.peak)));
    }

    void noAudioServerIsReportedAtSwitchOn() {
        HARNESS_REQUIRE("PULSE_SERVER");
        const QByteArray server = qgetenv("PULSE_SERVER");
        doubles::TestServices t;
        qputenv("PULSE_SERVER", t.settings.path("no-such-server").toLocal8Bit());
        t.services.midi = Synth("pulseaudio");
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano()); // the program keeps running
        qputenv("PULSE_SERVER", server);
        QCOMPARE(t.alerts->messages.size(), 1);
        QCOMPARE(t.alerts->messages[0].text,
                 QString("Couldn't open midi out, Do you change device."));
        QCOMPARE(k.DeviceChangeErr(), QString("Change Device"));
        k.instrument().KeyNoteOn(12); // lost, quietly
        k.instrument().KeyNoteOff(12);
        QCOMPARE(t.alerts->messages.size(), 1);
    }
};

QTEST_MAIN(TestKlavoraAudio)
#include "tst_klavora_audio.moc"
