// What a key press costs on screen: the area the keyboard repaints and the number of paint
// events per key press and release, for both key sets, against the whole control's area.
//
//   build/bench/bench_keys      (runs on the offscreen platform unless QT_QPA_PLATFORM is set)

#include "PaintMeter.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "platform/Services.h"
#include "platform/audio/AudioVolume.h"
#include "platform/desktop/Alerts.h"
#include "platform/midi/MidiOutput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

class SilentMidi : public platform::MidiOutput {
public:
    int deviceCount() override { return 0; }
    QString deviceName(int) override { return {}; }
    bool open(int) override { return true; }
    void close() override {}
    void shortMsg(std::uint32_t) override {}
};

class SilentAlerts : public platform::Alerts {
public:
    void message(const QString&, const QString&, platform::AlertIcon) override {}
    void beep() override {}
};

// One computer key (".", key 14, a white key with black keys on both sides) pressed and
// released per iteration.
void BM_KeyPressRepaint(benchmark::State& state) {
    platform::Services services;
    services.alerts = std::make_unique<SilentAlerts>();
    services.midi = std::make_unique<SilentMidi>();
    services.volume = std::make_unique<platform::OutputVolumes>();
    Klavora k(services);
    k.resize(466, 74);
    k.setKeyStyle(static_cast<std::int32_t>(state.range(0)));
    k.instrument().OnPiano();
    k.show();
    PaintMeter::Flush();
    PaintMeter meter(&k);
    PaintMeter::Flush();
    meter.events = 0;
    long area = 0;
    for (auto _ : state) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            meter.painted = QRegion();
            QKeyEvent event(type, Qt::Key_Period, Qt::NoModifier, ".");
            QApplication::sendEvent(&k, &event);
            PaintMeter::Flush();
            area += PaintMeter::Area(meter.painted);
        }
    }
    const double changes = 2.0 * double(state.iterations());
    state.counters["repainted_px_per_change"] = double(area) / changes;
    state.counters["paint_events_per_change"] = double(meter.events) / changes;
    state.counters["control_px"] = 466.0 * 74.0;
}
BENCHMARK(BM_KeyPressRepaint)->ArgName("KeyStyle")->Arg(0)->Arg(1);

// A mouse slide from key 12 to key 14 and back, the button held: two keys change per step.
void BM_MouseSlideRepaint(benchmark::State& state) {
    platform::Services services;
    services.alerts = std::make_unique<SilentAlerts>();
    services.midi = std::make_unique<SilentMidi>();
    services.volume = std::make_unique<platform::OutputVolumes>();
    Klavora k(services);
    k.resize(466, 74);
    k.setKeyStyle(static_cast<std::int32_t>(state.range(0)));
    k.instrument().OnPiano();
    k.show();
    PaintMeter::Flush();
    // The key widgets carry their names from the form: Key(n) and picKey(n).
    auto* pressed = k.findChild<QWidget*>(state.range(0) == 1 ? "picKey(12)" : "Key(12)");
    const QPointF key12(8, 60);
    const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, pressed->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(pressed, &event);
        PaintMeter::Flush();
    };
    send(QEvent::MouseButtonPress, key12, Qt::LeftButton);
    PaintMeter meter(&k);
    long area = 0;
    bool onKey14 = false;
    for (auto _ : state) {
        meter.painted = QRegion();
        onKey14 = !onKey14;
        send(QEvent::MouseMove, key12 + QPointF(onKey14 ? 16 : 0, 0), Qt::LeftButton);
        area += PaintMeter::Area(meter.painted);
    }
    send(QEvent::MouseButtonRelease, key12, Qt::NoButton);
    state.counters["repainted_px_per_slide"] = double(area) / double(state.iterations());
    state.counters["paint_events_per_slide"] = double(meter.events) / double(state.iterations());
}
BENCHMARK(BM_MouseSlideRepaint)->ArgName("KeyStyle")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
