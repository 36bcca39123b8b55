// The CD player on the real CD layer over an image: the cost of one poll while a disc
// plays, the CPU a playing disc takes (all threads, audio server client included), and the
// time from "door closed" until the first sound is heard. Run with the test services up
// (tests/harness/services.sh) so the sound goes to an audio server.

#include "CdImage.h"
#include "media/CDplayer.h"
#include "platform/cd/CdDrive.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString Image(QTemporaryDir& dir) {
    return cdimage::WriteCue(dir.path(), "bench", cdimage::Disc({30, 30, 30}));
}

void BM_CdPollWhilePlaying(benchmark::State& state) {
    QTemporaryDir dir;
    auto drive = platform::CreateSystemCdDrive({Image(dir)});
    CDplayer cd(drive.get(), nullptr, nullptr);
    cd.setAutoplay(true);
    cd.OnCDPlayer(nullptr, 500);
    cd.tmrCDUpDate.stop();
    for (auto _ : state)
        cd.UpdateCDStatus();
    state.counters["playing"] = cd.GetPlaying();
    cd.OffCDPlayer();
}
BENCHMARK(BM_CdPollWhilePlaying)->Unit(benchmark::kMicrosecond);

void BM_CdPlayingCpu(benchmark::State& state) {
    QTemporaryDir dir;
    auto drive = platform::CreateSystemCdDrive({Image(dir)});
    CDplayer cd(drive.get(), nullptr, nullptr);
    cd.OnCDPlayer(nullptr, 500);
    cd.tmrCDUpDate.stop();
    double percent = 0;
    for (auto _ : state) {
        cd.CDPlay();
        QThread::msleep(300); // the stream settles
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 8; ++i) { // four seconds, polled as the timer would
            QThread::msleep(500);
            cd.UpdateCDStatus();
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        percent = 100.0 * (cpuSeconds() - cpu0) / wall;
        cd.CDStop();
    }
    state.counters["cpu_percent"] = percent;
    cd.OffCDPlayer();
}
BENCHMARK(BM_CdPlayingCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// From "door closed" to the first audio frame the layer reports as heard, with the player's
// own next poll (Autoplay) started at once; the program's poll may add up to 500 ms.
void BM_CdDoorClosedToFirstSound(benchmark::State& state) {
    QTemporaryDir dir;
    auto drive = platform::CreateSystemCdDrive({Image(dir)});
    CDplayer cd(drive.get(), nullptr, nullptr);
    cd.setAutoplay(true);
    cd.OnCDPlayer(nullptr, 500);
    cd.tmrCDUpDate.stop();
    for (auto _ : state) {
        state.PauseTiming();
        cd.EjectCD();
        state.ResumeTiming();
        cd.ClosedCD(); // loads the disc and, with Autoplay, starts it
        while (drive->positionMs() == 0)
            QThread::usleep(200);
    }
    cd.OffCDPlayer();
}
BENCHMARK(BM_CdDoorClosedToFirstSound)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the control needs no display
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
