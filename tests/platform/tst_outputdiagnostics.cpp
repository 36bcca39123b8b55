// The terminal's reasons when the sound or MIDI output cannot open: their lines, each
// reason said once, and the libraries' own messages kept off standard error.

#include "platform/audio/OutputDiagnostics.h"

#include <QTemporaryFile>
#include <QTest>

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <unistd.h>

using platform::OutputFailure;
using platform::OutputReport;
namespace D = platform::OutputDiagnostics;

namespace {
// What the code in between writes to file descriptor 2.
template <typename F> QByteArray StandardErrorOf(F run) {
    // The capture works on the descriptor, not on the stdio stream alone, so text a C library
    // writes straight to descriptor 2 is caught as well.
    QTemporaryFile capture;
    // The text returned on failure is not empty, so a caller that expects silence fails too
    // instead of passing without having looked.
    if (!capture.open()) return "cannot capture";
    // Text still buffered from before belongs to the real standard error and has to leave before
    // the switch.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    run();
    // Flushed again before the descriptor is put back, or buffered output of run() would miss the
    // capture.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares its file position with the capture, which therefore stands
    // at the end of what was written.
    capture.seek(0);
    return capture.readAll();
}
} // namespace

// The wording is checked as plain lists of lines, then OutputReport once with a sink of the test's
// own and once with its default, and last the logging of ALSA and FluidSynth.
class TestOutputDiagnostics : public QObject {
    Q_OBJECT
private slots:
    // Rows that end in mid(0, 1) compare the first line, the reason, and leave out the advice that
    // follows it.
    void lines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no audio server, every driver")
            << D::NoAudioServer({"pulseaudio", "alsa", "jack"})
            << QStringList{"melotrix: no sound: no audio server answered (tried pulseaudio, "
                           "alsa, jack)",
                           "melotrix: start the desktop's sound server (PulseAudio or PipeWire) "
                           "or JACK, or choose a driver with --audio-driver NAME"};
        QTest::newRow("no audio server, the driver asked for")
            << D::NoAudioServer({"alsa"})
            << QStringList{"melotrix: no sound: no audio server answered (tried alsa)",
                           "melotrix: start the desktop's sound server (PulseAudio or PipeWire) "
                           "or JACK, or choose a driver with --audio-driver NAME"};
        QTest::newRow("SoundFont with its path")
            << D::SoundFontUnreadable("/home/u/piano.sf2")
            << QStringList{"melotrix: no sound: the SoundFont /home/u/piano.sf2 is missing or "
                           "unreadable",
                           "melotrix: install a General MIDI SoundFont (Debian: "
                           "timgm6mb-soundfont) or choose one with --soundfont FILE"};
        // An empty path chooses another wording: with no file to name, the line lists the places
        // looked in.
        QTest::newRow("no SoundFont installed")
            << D::SoundFontUnreadable({}).mid(0, 1)
            << QStringList{"melotrix: no sound: no General MIDI SoundFont is installed (looked "
                           "for /usr/share/sounds/sf2/default-GM.sf2 and TimGM6mb.sf2)"};
        QTest::newRow("mapper port with the ports there are")
            << D::MapperPortMissing("hydrogen", {"Midi Through:0", "qsynth:midi_00"})
            << QStringList{"melotrix: no MIDI output: no MIDI port matches --midi-mapper "
                           "\"hydrogen\"; the ports there are: \"Midi Through:0\", "
                           "\"qsynth:midi_00\"",
                           "melotrix: give --midi-mapper a part of one of those names, or leave "
                           "it out to play on the built-in synthesizer"};
        QTest::newRow("mapper port, no ports at all")
            << D::MapperPortMissing("x", {}).mid(0, 1)
            << QStringList{"melotrix: no MIDI output: no MIDI port matches --midi-mapper \"x\"; "
                           "there are no MIDI ports"};
        // Names from outside cannot break a line in two.
        QTest::newRow("line break in a port name")
            << D::MapperPortMissing("a\nb", {"c\rd"}).mid(0, 1)
            << QStringList{"melotrix: no MIDI output: no MIDI port matches --midi-mapper "
                           "\"a?b\"; the ports there are: \"c?d\""};
        QTest::newRow("line break in a path")
            << D::SoundFontUnreadable("/tmp/a\nb.sf2").mid(0, 1)
            << QStringList{"melotrix: no sound: the SoundFont /tmp/a?b.sf2 is missing or "
                           "unreadable"};
    }
    void lines() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(lines, expected);
    }

    // A repeat is recognised by its OutputFailure value, not by its text: the retry names another
    // driver and is still dropped, so five reports make three.
    void eachReasonIsSaidOnce() {
        QStringList written;
        OutputReport report([&](const QString& text) { written << text; });
        report.report(OutputFailure::NoAudioServer, D::NoAudioServer({"pulseaudio"}));
        report.report(OutputFailure::NoAudioServer, D::NoAudioServer({"alsa"})); // a retry
        report.report(OutputFailure::MapperPortMissing, D::MapperPortMissing("x", {}));
        report.report(OutputFailure::MapperPortMissing, D::MapperPortMissing("x", {}));
        report.report(OutputFailure::SoundFontUnreadable, D::SoundFontUnreadable("/a.sf2"));
        QCOMPARE(written.size(), 3);
        // The sink gets a whole report in one call, its lines joined and closed by a line end.
        QCOMPARE(written[0], D::NoAudioServer({"pulseaudio"}).join('\n') + '\n');
        QCOMPARE(written[1], D::MapperPortMissing("x", {}).join('\n') + '\n');
        QCOMPARE(written[2], D::SoundFontUnreadable("/a.sf2").join('\n') + '\n');
        // The same lines for a window, without the program's name.
        const QStringList shown = report.reasons().split('\n');
        // Three reasons of two lines each make six, so index 0 is the first reason's first line
        // and index 5 the last reason's advice.
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown[0], D::NoAudioServer({"pulseaudio"})[0].mid(QString("melotrix: ").size()));
        QCOMPARE(shown[5], D::SoundFontUnreadable("/a.sf2")[1].mid(QString("melotrix: ").size()));
        QVERIFY(!report.reasons().contains("melotrix: "));
    }

    void reportsGoToStandardError() {
        const QByteArray err = StandardErrorOf([] {
            // Without a sink the report writes to standard error itself; the second call must add
            // nothing to it.
            OutputReport report;
            report.report(OutputFailure::SoundFontUnreadable, D::SoundFontUnreadable("/b.sf2"));
            report.report(OutputFailure::SoundFontUnreadable, D::SoundFontUnreadable("/b.sf2"));
        });
        QCOMPARE(err, (D::SoundFontUnreadable("/b.sf2").join('\n') + '\n').toLocal8Bit());
    }

    // A PCM that does not exist and a SoundFont that is not one: both libraries complain, and
    // nothing of it reaches standard error.
    void libraryMessagesStayOffStandardError() {
        // Called before either library has something to say, and outside the capture.
        D::SilenceLibraryLogs();
        const QByteArray err = StandardErrorOf([] {
            snd_pcm_t* pcm = nullptr;
            // A failed check returns from the lambda, not from the test, so StandardErrorOf()
            // still puts the descriptor back.
            QVERIFY(snd_pcm_open(&pcm, "melotrix_no_such_pcm", SND_PCM_STREAM_PLAYBACK, 0) < 0);
            // FluidSynth keeps a log function for each level, so errors and warnings are tried
            // separately.
            fluid_log(FLUID_ERR, "a FluidSynth error");
            fluid_log(FLUID_WARN, "a FluidSynth warning");
        });
        QVERIFY2(err.isEmpty(), err.constData());
    }
};

QTEST_APPLESS_MAIN(TestOutputDiagnostics)
#include "tst_outputdiagnostics.moc"
