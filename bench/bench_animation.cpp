// The opening and closing animation of the main window, whole: caption flight, rectangles
// and the window's show or hide, as ShowMainWindow and CloseMainWindow run them (350 steps,
// style 7), and the tray variants (900 steps). Each must stay under a quarter of a second.
//
//     build/bench/bench_animation                 (on $DISPLAY, else offscreen)

#include "app/modFormAni.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// A frameless top-level window that fills itself with one flat colour, so it needs no artwork to
// be painted.
class Form : public QWidget {
public:
    Form() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(400, 300, 480, 153);
        QPalette skin = palette();
        skin.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
        setPalette(skin);
        setAutoFillBackground(true);
    }

protected:
    // An accepted close hides the widget and, without WA_DeleteOnClose, does not delete it, so one
    // Form on the stack can serve all iterations.
    void closeEvent(QCloseEvent* event) override { event->accept(); }
};

// Handling events can post new ones, hence several passes. The count is fixed, so this returns
// without waiting for a particular event.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void Opening(benchmark::State& state, int origin) {
    Form form;
    for (auto _ : state) {
        modFormAni::AnimateForm(form, origin, modFormAni::Opening, 350, 7, 0);
        // The next opening must start from a hidden form, and hiding it again is not part of the
        // figure.
        state.PauseTiming();
        form.hide();
        Settle();
        state.ResumeTiming();
    }
}

// The reverse of Opening: the reset comes first, because a new Form is hidden and must be on
// screen before it can be closed.
void Closing(benchmark::State& state, int origin) {
    Form form;
    for (auto _ : state) {
        state.PauseTiming();
        form.show();
        Settle();
        state.ResumeTiming();
        modFormAni::AnimateForm(form, origin, modFormAni::Closing, 350, 7, 0);
    }
}

void BM_OpeningFromCentre(benchmark::State& state) {
    Opening(state, 4);
}
void BM_OpeningFromCorner(benchmark::State& state) {
    Opening(state, 8);
}
void BM_OpeningFromTray(benchmark::State& state) {
    Opening(state, 10);
}
void BM_ClosingToCentre(benchmark::State& state) {
    Closing(state, 4);
}
void BM_ClosingToCorner(benchmark::State& state) {
    Closing(state, 8);
}
void BM_ClosingToTray(benchmark::State& state) {
    Closing(state, 10);
}

} // namespace

// Wall time also counts what the animation spends waiting, which CPU time would leave out.
BENCHMARK(BM_OpeningFromCentre)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_OpeningFromCorner)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_OpeningFromTray)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ClosingToCentre)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ClosingToCorner)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ClosingToTray)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when constructed, so the variable must be set before
    // that.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
