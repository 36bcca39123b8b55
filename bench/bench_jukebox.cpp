// Listing a big folder in the jukebox: the whole load of 10,000 files into the real list
// widget, and the longest time the window waits for its events meanwhile.
//
//   build/bench/bench_jukebox   (runs on the offscreen platform unless QT_QPA_PLATFORM is set)

#include "media/JukeboxPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct IdleMedia : JukeboxMedia {
    bool fPlay() const override { return false; }
    QString MediaType() const override { return "Sequencer"; }
    void setFileName(const QString&) override {}
    float Length() override { return 0; }
    float Position() override { return 0; }
    void setPosition(float) override {}
    void mmPlay() override {}
    void mmPause() override {}
    void mmStop() override {}
    void mmClose() override {}
    bool Repeat() const override { return false; }
    bool Autoplay() const override { return false; }
};

// Measures the longest gap between two event pumps of the load.
struct TimedPanel : JukeboxPanel {
    using JukeboxPanel::JukeboxPanel;
    QElapsedTimer sincePump;
    qint64 longestGapNs = 0;
    void PumpEvents() override {
        if (sincePump.isValid()) longestGapNs = std::max(longestGapNs, sincePump.nsecsElapsed());
        JukeboxPanel::PumpEvents();
        sincePump.restart();
    }
};

void BM_LoadFolder(benchmark::State& state) {
    QTemporaryDir dir;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        QFile f(dir.filePath(QString("Track %1.mid").arg(i, 5, 10, QChar('0'))));
        f.open(QIODevice::WriteOnly);
    }
    QListWidget list;
    list.setUniformItemSizes(true); // as the main window sets its list
    QLabel title;
    PositionBarView bar;
    list.show();
    TimedPanel panel(list, title, bar);
    IdleMedia media;
    modJukebox jukebox(media, panel);
    for (auto _ : state) {
        panel.sincePump.invalidate();
        jukebox.LoadJukeboxFolder(dir.filePath("Track 00000.mid"), "Track 00000.mid");
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["longest_gap_ms"] = double(panel.longestGapNs) / 1e6;
}
BENCHMARK(BM_LoadFolder)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
