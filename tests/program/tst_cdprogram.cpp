// The real program under Xvfb with --cd-device on an image the test writes: the disc starts
// by itself and is heard at the audio server, its streams named as the program's; the popup
// menu, driven with the keyboard, plays the track chosen from "Tracks", ejects and closes, on
// a binary image and on ripped albums (cue sheets of FLAC and WAVE files); a cut-off image
// leaves the program running.

#include "CdImage.h"
#include "Harness.h"
#include "Program.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

constexpr qint64 BytesPerMs = harness::Recorder::SampleRate * 4 / 1000;

// The pitch of a stretch of a recording (left channel) from its first and last rising zero
// crossing; 0 when any part of it is quiet, so a stretch that holds the end of one tone and
// the start of the next, or a gap, names no tone.
double PitchOf(const QByteArray& s16le) {
    const auto* s = reinterpret_cast<const std::int16_t*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    constexpr qint64 QuietRun = harness::Recorder::SampleRate / 100; // 10 ms under the line
    qint64 quiet = 0, first = -1, last = -1, crossings = 0;
    for (qint64 i = 1; i < frames; ++i) {
        quiet = std::abs(s[2 * i]) > 3000 ? 0 : quiet + 1;
        if (quiet > QuietRun) return 0;
        if (s[2 * (i - 1)] < 0 && s[2 * i] >= 0) {
            (first < 0 ? first : last) = i;
            ++crossings;
        }
    }
    return last > first ? (crossings - 1) * 48000.0 / double(last - first) : 0;
}

// What the sink plays now: the pitch of the last 400 ms when both its halves agree, else 0.
double ToneNow(const harness::Recorder& recorder) {
    const qint64 half = 200 * BytesPerMs;
    const QByteArray& all = recorder.samples();
    if (all.size() < 2 * half) return 0;
    const double a = PitchOf(all.mid(all.size() - 2 * half, half));
    const double b = PitchOf(all.right(half));
    return std::abs(a - b) < 5 ? b : 0;
}

bool SilentNow(const harness::Recorder& recorder) {
    const QByteArray& all = recorder.samples();
    return all.size() >= 400 * BytesPerMs &&
           harness::Recorder::measure(all.right(400 * BytesPerMs)).peak < 0.05;
}

// Records until the sink plays the tone, or the time runs out; says what was heard last.
bool WaitForTone(harness::Recorder& recorder, double hz, int timeoutMs, QString* heard) {
    QDeadlineTimer deadline(timeoutMs);
    double now = 0;
    while (!deadline.hasExpired()) {
        recorder.recordFor(100);
        now = ToneNow(recorder);
        if (std::abs(now - hz) < 10) return true;
    }
    *heard = SilentNow(recorder) ? "silence" : QString("%1 Hz").arg(now, 0, 'f', 0);
    return false;
}

bool WaitForSilence(harness::Recorder& recorder, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        recorder.recordFor(100);
        if (SilentNow(recorder)) return true;
    }
    return false;
}

// The program's open menus: its visible windows besides the main window.
int OpenMenus(harness::Program& program) {
    const QByteArray found = harness::Program::xdotool(
        {"search", "--onlyvisible", "--pid", QString::number(program.process().processId())});
    return found.isEmpty() ? 0 : int(found.split('\n').size()) - 1;
}

// Waits, recording all the while, until that many menus are open.
bool WaitForMenus(harness::Program& program, harness::Recorder& recorder, int count) {
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        if (OpenMenus(program) == count) return true;
        recorder.recordFor(50);
    }
    return false;
}

// Keys typed into the open menus; then as many menus are open as given.
bool Type(harness::Program& program, harness::Recorder& recorder, const QStringList& keys,
          int menusAfter) {
    harness::Program::xdotool(QStringList{"key"} + keys);
    return WaitForMenus(program, recorder, menusAfter);
}

// A right click on the skin opens the popup; Down and Right open its first item, "CD Playback",
// whose first enabled item is then chosen. Up wraps round to its last enabled one: "Eject"
// while a disc is loaded ("Close" is greyed), "Close" without one.
bool OpenCdPlayback(harness::Program& program, harness::Recorder& recorder) {
    const QPoint skin = program.windowPosition() + QPoint(60, 50);
    harness::Program::xdotool(
        {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
    return WaitForMenus(program, recorder, 1) && Type(program, recorder, {"Down", "Right"}, 2);
}

// "Tracks" is the fifth enabled item up from the end while a disc is loaded, whatever of
// "Play", "Pause" and "Stop" is greyed: Eject, Random, Repeat, InFront, Tracks.
bool OpenTracks(harness::Program& program, harness::Recorder& recorder) {
    return OpenCdPlayback(program, recorder) &&
           Type(program, recorder, {"Up", "Up", "Up", "Up", "Up", "Right"}, 3);
}
} // namespace

class TestCdProgram : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void aDiscStartsByItselfAndIsHeard() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        const QString cue = cdimage::WriteCue(dir.path(), "tones", cdimage::ToneDisc());
        harness::Recorder recorder; // the sink's monitor: the synth only adds silence
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        harness::Program program;
        QVERIFY2(program.start({"--cd-device", cue}), qPrintable(program.error()));
        recorder.recordFor(2500);
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.3, qPrintable(QString("peak %1").arg(level.peak)));
        const double hz = harness::Recorder::frequency(recorder.samples());
        QVERIFY2(std::abs(hz - cdimage::ToneOf(1)) < 10, qPrintable(QString("%1 Hz").arg(hz)));
        // The sound settings list the program once: every stream of it names it.
        QProcess pactl;
        pactl.start("pactl", {"list", "sink-inputs"});
        QVERIFY(pactl.waitForFinished(5000));
        int ours = 0;
        const QString pid =
            QString("application.process.id = \"%1\"").arg(program.process().processId());
        for (const QString& input :
             QString::fromUtf8(pactl.readAllStandardOutput()).split("Sink Input #")) {
            if (!input.contains(pid)) continue;
            ++ours;
            QVERIFY2(input.contains("application.name = \"Melotrix\""), qPrintable(input));
            QVERIFY(input.contains("application.icon_name = \"melotrix\""));
            QVERIFY(input.contains("media.role = \"music\""));
        }
        QVERIFY(ours >= 1); // the CD's, and the synth's while it is open
        QVERIFY(program.stop(SIGTERM));
    }

    // A binary image, and ripped albums: a FLAC file for the disc, a WAVE file per track.
    void thePopupPlaysTheChosenTrackEjectsAndCloses_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("cue/bin") << 0;
        QTest::newRow("FLAC per disc") << 1;
        QTest::newRow("WAVE per track") << 2;
    }
    void thePopupPlaysTheChosenTrackEjectsAndCloses() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        QFETCH(int, kind);
        const QList<cdimage::Track> disc = cdimage::Disc({6, 6, 6, 6, 6, 6});
        const QString name = QString("six%1").arg(kind);
        const QString cue =
            kind == 0 ? cdimage::WriteCue(dir.path(), name, disc)
                      : cdimage::WriteSoundSheet(dir.path(), name, disc,
                                                 kind == 1 ? cdimage::SheetFiles::PerDisc
                                                           : cdimage::SheetFiles::PerTrack,
                                                 kind == 1);
        harness::Recorder recorder;
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n");
        QVERIFY2(program.start({"--cd-device", cue}), qPrintable(program.error()));
        QString heard;
        QVERIFY2(WaitForTone(recorder, cdimage::ToneOf(1), 5000, &heard),
                 qPrintable("track 1 did not start by itself; heard " + heard));

        // "Tracks" lists the disc's tracks in order: the third item plays track 3 ...
        QVERIFY2(OpenTracks(program, recorder), "the Tracks submenu did not open");
        QVERIFY(Type(program, recorder, {"Down", "Down", "Return"}, 0));
        QVERIFY2(WaitForTone(recorder, cdimage::ToneOf(3), 3000, &heard),
                 qPrintable("the third item did not play track 3; heard " + heard));
        // ... and the last item, reached by wrapping round from the first, plays track 6.
        QVERIFY(OpenTracks(program, recorder));
        QVERIFY(Type(program, recorder, {"Up", "Return"}, 0));
        QVERIFY2(WaitForTone(recorder, cdimage::ToneOf(6), 3000, &heard),
                 qPrintable("the last item did not play track 6; heard " + heard));

        // "Eject" takes the disc out: silence.
        QVERIFY(OpenCdPlayback(program, recorder));
        QVERIFY(Type(program, recorder, {"Up", "Return"}, 0));
        QVERIFY2(WaitForSilence(recorder, 3000), "the disc still plays after Eject");

        // The menu's state is empty now: "Eject" and "Close" are its only enabled items, so the
        // one after the first is "Close", which brings the disc back and starts it again.
        QVERIFY(OpenCdPlayback(program, recorder));
        QVERIFY(Type(program, recorder, {"Down", "Return"}, 0));
        QVERIFY2(WaitForTone(recorder, cdimage::ToneOf(1), 3000, &heard),
                 qPrintable("Close did not bring the disc back; heard " + heard));
        recorder.stop();
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }

    void aCutOffImageLeavesTheProgramRunning() {
        cdimage::WriteCue(dir.path(), "cut", cdimage::ToneDisc());
        cdimage::Truncate(dir.path(), "cut", cdimage::Msf(0, 5, 0));
        harness::Program program;
        QVERIFY2(program.start({"--cd-device", dir.filePath("cut.cue")}),
                 qPrintable(program.error()));
        QTest::qWait(1500); // a few polls
        QCOMPARE(program.process().state(), QProcess::Running);
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestCdProgram)
#include "tst_cdprogram.moc"
