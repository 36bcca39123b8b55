// The real program playing a wave file in the jukebox or a CD image while its PulseAudio server
// stops and starts again: the sound comes back by itself once the server is back, with no
// Stop and Play. The server is the test's own, so the harness's stays up for the others.

#include "CdImage.h"
#include "Harness.h"
#include "MediaDoubles.h"
#include "PrivatePulse.h"
#include "Program.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
// A right click on the skin opens the popup menu; "Jukebox" comes after "CD Playback". The
// open button (at 20, 135 on the skin) then asks for the file.
bool OpenInJukebox(harness::Program& program, const QString& file) {
    QTest::qWait(300);
    harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
    program.clickSkin({60, 50}, "3");
    QTest::qWait(500);
    harness::Program::xdotool({"key", "Down", "Down", "Return"});
    QTest::qWait(300);
    program.clickSkin({20, 135});
    return program.typeIntoOpenDialog(file, 10000);
}

// The loudest sample the private server's sink plays in the next ms milliseconds; -1 when
// nothing could be recorded.
double PeakFor(const harness::PrivatePulse& pulse, int ms) {
    harness::Recorder recorder(pulse.monitor());
    if (!recorder.start()) return -1;
    recorder.recordFor(ms);
    return recorder.stop().peak;
}
} // namespace

class TestSoundServerLoss : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void theSoundComesBackWithTheServer_data() {
        QTest::addColumn<bool>("cd"); // else a wave file in the jukebox
        QTest::newRow("wave file") << false;
        QTest::newRow("CD image") << true;
    }
    void theSoundComesBackWithTheServer() {
        QFETCH(bool, cd);
        HARNESS_REQUIRE("DISPLAY");
        harness::PrivatePulse pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n");
        if (cd) {
            // Tracks of 6 s, each a tone from its start to its end: sound whatever the place.
            const QString cue = cdimage::WriteCue(dir.path(), "tones", cdimage::Disc({6, 6, 6, 6}));
            QVERIFY2(program.start({"--cd-device", cue}), qPrintable(program.error()));
        } else {
            const QString wave = doubles::WriteWave(dir.path(), "tone.wav", 20, 440);
            QVERIFY2(program.start(), qPrintable(program.error()));
            QVERIFY2(OpenInJukebox(program, wave), "no open dialog");
        }
        QTest::qWait(1000);
        double peak = PeakFor(pulse, 1000);
        QVERIFY2(peak > 0.2, qPrintable(QString("not heard at the start: peak %1").arg(peak)));

        pulse.stop();
        QTest::qWait(1500); // the place moves on meanwhile
        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        peak = PeakFor(pulse, 2000);
        QVERIFY2(
            peak > 0.2,
            qPrintable(QString("not heard within 2 s of the server's return: peak %1").arg(peak)));
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSoundServerLoss)
#include "tst_soundserverloss.moc"
