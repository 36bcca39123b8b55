// The media devices on the real audio server (run under tests/harness/services.sh, whose
// null sink is recorded): open to first sound for each type, and the CPU the program spends
// while a MIDI file and a wave file play.

#include "platform/media/MediaDevice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {

// Runs a local event loop rather than sleeping, so Qt timers and queued signals are still
// delivered while the benchmark waits.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Created on first use and shared by all benchmarks, so a generated file can be reused by a later
// one; the directory is removed at exit.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A format-0 file at 96 ticks a quarter and 120 beats a minute: a chord every half second.
QString MidiFile(int seconds) {
    // The explicit length is needed because the data holds zero bytes: without it the array would
    // end at the first one and be empty.
    QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x00", 10);
    for (int beat = 0; beat < seconds * 2; ++beat) {
        for (int key : {60, 64, 67})
            track.append(char(0)).append(char(0x90)).append(char(key)).append(char(90));
        // Only the first note off carries a delay, 0x60 = 96 ticks, one quarter or half a second.
        // The other two follow at delta 0, so the chord ends together and the next one starts on
        // the same tick.
        track.append(char(0x60)).append(char(0x80)).append(char(60)).append(char(0));
        for (int key : {64, 67})
            track.append(char(0)).append(char(0x80)).append(char(key)).append(char(0));
    }
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    // The track length goes in as four bytes, high byte first, so the track must be complete by
    // now. For 4 seconds: 10 bytes of setup, 8 beats of 24 bytes and 4 bytes of end make 206,
    // written 00 00 00 CE.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(char((track.size() >> shift) & 0xFF));
    file.append(track);
    const QString path = Folder().filePath(QString("chords%1.mid").arg(seconds));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(file);
    return path;
}

// Runs the program only when the file is not there yet, and blocks until it exits. The path is
// returned whatever the outcome, so a missing file first shows when a device opens it.
QString Made(const QString& program, const QStringList& arguments, const QString& path) {
    if (!QFile::exists(path)) QProcess::execute(program, arguments);
    return path;
}

// The length is part of the name, so the 4 and 30 second tones do not stand in for each other.
QString WaveFile(int seconds) {
    const QString path = Folder().filePath(QString("tone%1.wav").arg(seconds));
    return Made("sox",
                {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth",
                 QString::number(seconds), "sine", "440", "vol", "0.5"},
                path);
}

// 100 frames at 25 a second give 4 seconds of video, longer than the 3 seconds the video benchmark
// waits for movement.
QString VideoFile() {
    const QString path = Folder().filePath("bars.avi");
    return Made("gst-launch-1.0",
                {"-q", "videotestsrc", "num-buffers=100", "!",
                 "video/x-raw,width=160,height=120,framerate=25/1", "!", "jpegenc", "!", "avimux",
                 "!", "filesink", "location=" + path},
                path);
}

// Built at the first call, which comes from a running benchmark and so after main has made the
// QApplication.
platform::MediaDevices& Devices() {
    static auto devices = platform::CreateSystemMediaDevices({});
    return *devices;
}

// The null sink's monitor, read as it plays: a frame count is a clock there.
class SinkListener {
public:
    bool start() {
        parec_.start("parec", {"-d", qEnvironmentVariable("MELOTRIX_TEST_SINK") + ".monitor",
                               "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=5",
                               "--raw"});
        if (!parec_.waitForStarted(3000)) return false;
        // Waits up to 100 times 50 ms for the first bytes: once they arrive the recording is
        // running, and its start-up delay cannot count towards a measured time.
        for (int i = 0; i < 100 && parec_.bytesAvailable() == 0; ++i)
            parec_.waitForReadyRead(50);
        return parec_.bytesAvailable() > 0;
    }
    // Drops what was recorded so far and makes the next frame number zero. What is recorded from
    // here on waits in the pipe, so time the caller spends before untilSound still counts.
    void mark() {
        parec_.readAll();
        frames_ = 0;
    }
    // Seconds from the mark to the first sample above the threshold; NaN when none came.
    double untilSound(int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            // Keeps this thread's Qt events moving between the blocking reads.
            QCoreApplication::processEvents();
            parec_.waitForReadyRead(5);
            const QByteArray data = parec_.readAll();
            const auto* s = reinterpret_cast<const qint16*>(data.constData());
            // The index counts 16-bit samples, two to a frame, hence i / 2 here and size / 4
            // below. With 4800 frames already counted, a loud sample at index 960 gives (4800 +
            // 480) / 48000 = 0.11 s. The timeout runs on the wall clock, the result on recorded
            // frames.
            for (qsizetype i = 0; i < data.size() / 2; ++i)
                if (std::abs(s[i]) > 300) return (frames_ + i / 2) / 48000.0;
            frames_ += data.size() / 4;
        }
        return NAN;
    }
    ~SinkListener() {
        // The recorder runs until it is stopped, and waiting lets the process end before its
        // QProcess is destroyed.
        parec_.kill();
        parec_.waitForFinished();
    }

private:
    QProcess parec_;
    qint64 frames_ = 0;
};

// One recording serves all iterations. The reported time is the manual one, from the mark to the
// first sound, so it includes open() but neither creating the device nor the 300 ms pause. The
// open_ms counter shows the share of open() in the last iteration.
void BM_OpenToFirstSound(benchmark::State& state, const char* type) {
    const QString file = QString(type) == "Sequencer" ? MidiFile(4) : WaveFile(4);
    SinkListener sink;
    if (!sink.start()) return state.SkipWithError("no null sink: run under services.sh");
    for (auto _ : state) {
        auto device = Devices().create(type);
        Wait(300); // the previous sound has died away
        sink.mark();
        QElapsedTimer opened;
        opened.start();
        if (!device->open(file)) return state.SkipWithError(qPrintable(device->errorText()));
        const double openMs = opened.nsecsElapsed() / 1e6;
        device->play();
        const double seconds = sink.untilSound(3000);
        // Closed before the result is checked, so the silent case also leaves the device closed.
        device->close();
        if (std::isnan(seconds)) return state.SkipWithError("nothing was heard");
        state.SetIterationTime(seconds);
        state.counters["open_ms"] = openMs;
    }
}
BENCHMARK_CAPTURE(BM_OpenToFirstSound, Sequencer, "Sequencer")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenToFirstSound, WaveAudio, "WaveAudio")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A video has no sound: open until its position moves.
void BM_OpenToPlayingVideo(benchmark::State& state) {
    const QString file = VideoFile();
    for (auto _ : state) {
        auto device = Devices().create("AviVideo");
        QElapsedTimer t;
        t.start();
        if (!device->open(file)) return state.SkipWithError(qPrintable(device->errorText()));
        device->play();
        // Each turn runs the event loop for about 1 ms, which is also the resolution of the
        // result; the limit ends the wait if the position stays at zero.
        while (device->position() == 0 && t.elapsed() < 3000)
            Wait(1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        device->close();
    }
}
BENCHMARK(BM_OpenToPlayingVideo)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Sums all threads of this process since it started, so only the difference of two readings is of
// use.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The whole process's CPU (player thread, synthesizer, decoder, audio client) while the
// file plays for five seconds, in percent of one core.
void BM_PlayingCpu(benchmark::State& state, const char* type) {
    // 30 seconds of sound outlast the half second of start and the five measured ones, so the file
    // does not end during the measurement.
    const QString file = QString(type) == "Sequencer" ? MidiFile(30) : WaveFile(30);
    for (auto _ : state) {
        auto device = Devices().create(type);
        if (!device->open(file)) return state.SkipWithError(qPrintable(device->errorText()));
        device->play();
        Wait(500); // past the start
        const double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < 10; ++i) {
            Wait(500);
            benchmark::DoNotOptimize(device->position()); // as the control's timer asks
        }
        // Divides by the time really elapsed, since the ten waits can overrun 5 s. 0.25 s of CPU
        // over 5 s gives 5 percent; several busy threads can pass 100.
        state.counters["cpu_percent"] = 100 * (CpuSeconds() - cpu) / (wall.nsecsElapsed() / 1e9);
        device->close();
    }
}
// One iteration is enough: the figure is the counter, already averaged over five seconds, and not
// the iteration's time.
BENCHMARK_CAPTURE(BM_PlayingCpu, Sequencer, "Sequencer")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayingCpu, WaveAudio, "WaveAudio")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, as their event loops and timers depend on it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
