// The program's own path from a note request to the MIDI layer's send: a computer key going
// down and up on the keyboard control (key code, repeat gate, slot lookup, key state, message
// building), ending in a sink that only counts, so the figure is ours and not a synthesizer's.

#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "platform/Services.h"
#include "platform/audio/AudioVolume.h"
#include "platform/audio/WaveSound.h"
#include "platform/midi/MidiOutput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
class CountingOutput : public platform::MidiOutput {
public:
    int deviceCount() override { return 0; }
    QString deviceName(int) override { return {}; }
    bool open(int) override { return true; }
    void close() override {}
    void shortMsg(std::uint32_t message) override { benchmark::DoNotOptimize(sent += message); }
    std::uint64_t sent = 0;
};

class SilentAlerts : public platform::Alerts {
public:
    void message(const QString&, const QString&, platform::AlertIcon) override {}
    void beep() override {}
};

struct Fixture {
    Fixture() {
        services.alerts = std::make_unique<SilentAlerts>();
        services.volume = std::make_unique<platform::OutputVolumes>();
        services.midi = std::make_unique<CountingOutput>();
        services.settingsFile = dir.filePath("Melotrix.ini");
        keyboard = std::make_unique<Klavora>(services);
        keyboard->instrument().OnPiano();
        keyboard->setKeyPlaying(false); // the notes only: no repaint in the measured path
    }
    QTemporaryDir dir;
    platform::Services services;
    std::unique_ptr<Klavora> keyboard;
};

// Z down (note on and key pressure) and up (note off): three messages.
void BM_ComputerKeyNote(benchmark::State& state) {
    Fixture f;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
    for (auto _ : state) {
        QApplication::sendEvent(f.keyboard.get(), &down);
        QApplication::sendEvent(f.keyboard.get(), &up);
    }
    state.SetItemsProcessed(state.iterations() * 3);
    state.counters["ns_per_message"] = benchmark::Counter(
        double(state.iterations()) * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputerKeyNote);

// The key index itself, as the mouse and the demo play it.
void BM_KeyNoteOnOff(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.keyboard->instrument().KeyNoteOn(12);
        f.keyboard->instrument().KeyNoteOff(12);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyNoteOnOff);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
