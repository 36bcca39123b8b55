// The cost of one short message on the built-in synth and on a system port, how soon the
// synth sounds again after its audio driver was let go, and what an idle synth costs.
// With the test services running (tests/harness/services.sh), everything has a peer.

#include "platform/midi/FluidSynthOutput.h"
#include "platform/midi/MidiOutput.h"

#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

using namespace platform;

namespace {

constexpr std::uint32_t NoteOn60 = 0x403C90;
constexpr std::uint32_t NoteOff60 = 0x003C80;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // all threads of the process: ours and the drivers'
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

FluidSynthOutput::Options withAudio(int idleReleaseMs) {
    FluidSynthOutput::Options options;
    options.idleReleaseMs = idleReleaseMs;
    return options;
}

constexpr std::uint32_t AllSoundOff = 0x7F78B0;

// Note on and note off through the whole layer, the synth playing through its audio driver.
// Between pairs (untimed) all sound off and a few periods, so each note finds free voices
// as a played note does; a flood of notes would time FluidSynth's voice stealing instead.
void BM_SynthNoteOnOff(benchmark::State& state) {
    auto out = CreateSystemMidiOutput({});
    if (!out->open(-1)) {
        state.SkipWithError("the built-in synth did not open (no audio server?)");
        return;
    }
    for (auto _ : state) {
        out->shortMsg(NoteOn60);
        out->shortMsg(NoteOff60);
        state.PauseTiming();
        out->shortMsg(AllSoundOff);
        QThread::msleep(6);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SynthNoteOnOff)->Iterations(1000);

// The same on a synth with no audio thread beside it; a rendered block frees the voices.
void BM_SynthNoteOnOffOffline(benchmark::State& state) {
    FluidSynthOutput::Options options;
    options.offline = true;
    auto synth = FluidSynthOutput::create(options);
    if (!synth) {
        state.SkipWithError("no SoundFont");
        return;
    }
    float left[64], right[64];
    for (auto _ : state) {
        synth->send(NoteOn60);
        synth->send(NoteOff60);
        state.PauseTiming();
        synth->send(AllSoundOff);
        synth->render(left, right, 64);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SynthNoteOnOffOffline);

// Note on and note off to the first system port; with none, to a jack_midi_dump of our own.
void BM_PortNoteOnOff(benchmark::State& state) {
    QProcess dump;
    auto out = CreateSystemMidiOutput({});
    if (out->deviceCount() == 0) {
        dump.start("jack_midi_dump", {"bench-midi-dump"});
        dump.setStandardOutputFile(QProcess::nullDevice());
        if (dump.waitForStarted()) QThread::msleep(500);
    }
    if (out->deviceCount() == 0 || !out->open(0)) {
        state.SkipWithError("no ALSA or JACK port");
        return;
    }
    state.SetLabel(out->deviceName(0).toStdString());
    int sinceDrain = 0;
    for (auto _ : state) {
        out->shortMsg(NoteOn60);
        out->shortMsg(NoteOff60);
        // A JACK port takes at most its buffer per period; let the server drain it rather
        // than time the wait for room.
        if (++sinceDrain == 200) {
            state.PauseTiming();
            QThread::msleep(20);
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    out->close();
    dump.kill();
    dump.waitForFinished();
}
BENCHMARK(BM_PortNoteOnOff)->Iterations(20000);

// From the note that ends the silence to the audio driver running again. What the user
// hears adds the driver's buffer (the counter buffer_ms).
void BM_RestartAfterIdle(benchmark::State& state) {
    auto synth = FluidSynthOutput::create(withAudio(100));
    if (!synth) {
        state.SkipWithError("the built-in synth did not open (no audio server?)");
        return;
    }
    for (auto _ : state) {
        while (synth->audioRunning())
            QThread::msleep(10);
        const auto start = std::chrono::steady_clock::now();
        synth->send(NoteOn60);
        while (!synth->audioRunning())
            QThread::usleep(50);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        synth->send(NoteOff60);
    }
    state.counters["buffer_ms"] = synth->bufferMs();
    state.SetLabel(synth->audioDriver().toStdString());
}
BENCHMARK(BM_RestartAfterIdle)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Process CPU while the synth is idle for 5 s, with the audio driver let go after 1 s of
// silence (1) or kept (0), as a percentage of one core.
void BM_IdleCpu(benchmark::State& state) {
    const bool release = state.range(0) != 0;
    auto synth = FluidSynthOutput::create(withAudio(release ? 1000 : 0));
    if (!synth) {
        state.SkipWithError("the built-in synth did not open (no audio server?)");
        return;
    }
    synth->send(NoteOn60);
    QThread::msleep(200);
    synth->send(NoteOff60);
    QThread::msleep(3000); // the release, the reverb tail and the idle time
    double percent = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QThread::sleep(5);
        percent = (cpuSeconds() - before) / 5 * 100;
    }
    state.counters["cpu_percent"] = percent;
    state.SetLabel(synth->audioRunning() ? "driver running" : "driver let go");
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
