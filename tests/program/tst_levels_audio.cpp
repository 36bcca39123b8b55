// The real program's two sounds recorded from PulseAudio, each from its own stream: a key
// played at the keyboard's velocity after switch-on (64) and the metronome's clicks peak
// within 10 dB of each other, so neither drowns the other. One SoundFont for every system.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <cmath>
#include <csignal>

namespace {
double dB(double peak) {
    return 20 * std::log10(std::max(peak, 1e-9));
}
} // namespace

class TestLevelsAudio : public QObject {
    Q_OBJECT
private slots:
    void noteAndClickWithinTenDecibels() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=100\nTop=100\nTempo=240\nTime=4\n");
        // The note on PulseAudio beside the clicks, so one recorder hears both.
        QVERIFY2(program.start({"--soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                "--audio-driver", "pulseaudio"}),
                 qPrintable(program.error()));
        QTest::qWait(500);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});

        // The synth's stream is the program's only one now (it is let go after 3 s quiet).
        harness::Recorder note(program.process().processId());
        QVERIFY2(note.start(), qPrintable(note.error()));
        harness::Program::xdotool({"keydown", "c"});
        note.recordFor(800);
        harness::Program::xdotool({"keyup", "c"});
        const harness::Level noteLevel = note.stop();
        QVERIFY2(noteLevel.peak > 0.001, "the note was not heard");

        // Once the synth let its stream go, the clicks' stream is the only one.
        QTest::qWait(6000);
        const QPoint at = program.windowPosition() + QPoint(440, 62); // the metronome button
        harness::Program::xdotool(
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        harness::Recorder clicks(program.process().processId());
        QVERIFY2(clicks.start(), qPrintable(clicks.error()));
        clicks.recordFor(1500);
        const harness::Level clickLevel = clicks.stop();
        QVERIFY(program.stop(SIGTERM));

        qInfo("note %.1f dBFS, click %.1f dBFS", dB(noteLevel.peak), dB(clickLevel.peak));
        QVERIFY2(clickLevel.peak > 0.001, "no click was heard");
        QVERIFY2(std::abs(dB(clickLevel.peak) - dB(noteLevel.peak)) <= 10,
                 qPrintable(QString("note %1 dBFS, click %2 dBFS")
                                .arg(dB(noteLevel.peak), 0, 'f', 1)
                                .arg(dB(clickLevel.peak), 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(TestLevelsAudio)
#include "tst_levels_audio.moc"
