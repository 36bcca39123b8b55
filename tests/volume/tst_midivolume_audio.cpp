// The MIDI volume bar against the real built-in synthesizer, heard on the harness's
// PulseAudio null sink: dragged to the bottom it silences a held note, at the top the note
// sounds.

#include "Doubles.h"
#include "Harness.h"
#include "app/SkinLayout.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/KlavoraVolume.h"
#include "platform/Services.h"
#include "platform/audio/AudioVolume.h"
#include "platform/midi/MidiOutput.h"
#include "volume/VolumeBar.h"
#include "volume/VolumeBars.h"

#include <QLabel>
#include <QtTest>
#include <memory>

using namespace modVolumeLine;

class TestMidiVolumeAudio : public QObject {
    Q_OBJECT

    // Drags a bar from y to y with the left button, as the user does.
    static void Drag(VolumeBar* bar, int fromY, int toY) {
        QCursor::setPos(bar->mapToGlobal(QPoint(4, fromY)));
        QCoreApplication::processEvents();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, fromY));
        QTest::mouseMove(bar, QPoint(4, toY));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(4, toY));
    }

    // Records our own playback stream while the held note plays on.
    static harness::Level Listen(QString& error) {
        harness::Recorder recorder(QCoreApplication::applicationPid());
        if (!recorder.start()) {
            error = recorder.error();
            return {};
        }
        recorder.recordFor(1000);
        return recorder.stop();
    }

private slots:
    void midiVolumeBarSilencesAHeldNote() {
        HARNESS_REQUIRE("PULSE_SERVER");
        support::TempSettings settings;

        // Wired as the program wires them: the synth plays at the MIDI volume's levels.
        platform::Services services;
        auto alerts = std::make_unique<doubles::AlertRecorder>();
        doubles::AlertRecorder* alertsSeen = alerts.get();
        services.alerts = std::move(alerts);
        auto volumes = std::make_unique<platform::OutputVolumes>();
        platform::MidiConfig midi;
        midi.audioDriver = "pulseaudio";
        midi.synthLevels = volumes->levels(2);
        services.volume = std::move(volumes);
        services.midi = platform::CreateSystemMidiOutput(midi);
        services.settingsFile = settings.path();

        QWidget skin;
        skin.setGeometry(100, 100, 480, 153);
        auto* keyboard = new Klavora(services, &skin);
        auto* tip = new QLabel(&skin);
        std::array<VolumeBar*, 3> bars{};
        for (int i = 0; i < 3; ++i) {
            bars[i] = new VolumeBar(i, &skin);
            bars[i]->setGeometry(SkinLayout::VolumeBars[i]);
        }
        VolumeLineState values;
        const QCursor up, down;
        VolumeBars volumeBars(bars, values, std::make_unique<KlavoraVolume>(*keyboard), tip, up,
                              down, {});
        skin.show();

        QVERIFY(keyboard->instrument().OnPiano());
        QVERIFY2(alertsSeen->messages.isEmpty(),
                 qPrintable("the built-in synthesizer did not open: " +
                            alertsSeen->messages.value(0).text));
        volumeBars.SetVolumeBarFromY(PianoVolumeBar, 22, false, false);
        volumeBars.SetVolumeBarFromY(MidiVolumeBar, 2, false, false);
        volumeBars.SetVolumeBarFromY(BenderBar, 22, false, false);

        Drag(bars[PianoVolumeBar], 10, 2); // full velocity
        QCOMPARE(keyboard->Volume(), std::int16_t(127));
        keyboard->instrument().ChangeMusical(
            17); // a drawbar organ holds its level while the key is down
        keyboard->instrument().DemoStartNote(24);

        QString error;
        const harness::Level before = Listen(error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(before.peak > 0.02,
                 qPrintable(QString("peak %1 at full MIDI volume").arg(before.peak)));

        Drag(bars[MidiVolumeBar], 2, 43);
        QCOMPARE(keyboard->MidiVolume(), std::int16_t(0));
        QTest::qWait(300); // what the sound server already holds plays out
        const harness::Level silenced = Listen(error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(silenced.frames > 0);
        QCOMPARE(silenced.peak, 0.0);

        Drag(bars[MidiVolumeBar], 43, 2);
        QCOMPARE(keyboard->MidiVolume(), std::int16_t(12));
        QTest::qWait(300);
        const harness::Level after = Listen(error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(after.peak > 0.02,
                 qPrintable(QString("peak %1 back at full MIDI volume").arg(after.peak)));

        keyboard->instrument().DemoStopNote(24);
        keyboard->instrument().OffPiano();
    }
};

QTEST_MAIN(TestMidiVolumeAudio)
#include "tst_midivolume_audio.moc"
