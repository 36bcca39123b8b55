// What one sounding note costs on each way the synth can reach PulseAudio, at buffers near
// 6 ms: FluidSynth's own PulseAudio driver at several periods, a PulseAudio asynchronous
// stream fed from the stream's own request callback, and Qt's audio sink.
//
//   synth_output_cost SOUNDFONT [SECONDS]
//
// Prints one row per way: nominal buffer, the server's latency of the stream, CPU of the
// whole process (all threads) in % of one core while a note sounds, and the same idle.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <fluidsynth.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// The synth, both PulseAudio formats and the Qt format take this one rate, and it also turns
// frames into milliseconds: 288 frames are 288 * 1000 / 48000 = 6 ms.
constexpr int Rate = 48000;

// Adds user and system time of the whole process, so rendering done on a driver's or mainloop's
// own thread is counted along with the caller's.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Owns the settings and the synth made from them. The rows share one instance, so the sound font
// is loaded once, and fluidPulse writes its driver options into these same settings.
struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    explicit Synth(const char* soundFont) {
        // The rate has to be in the settings before new_fluid_synth, which reads it while building
        // the synth.
        fluid_settings_setnum(settings, "synth.sample-rate", Rate);
        // With dynamic loading, samples come into memory when a preset is selected, so the program
        // change in noteOn does the loading, before any measured stretch begins.
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        synth = new_fluid_synth(settings);
        fluid_synth_sfload(synth, soundFont, 1);
    }
    ~Synth() {
        // The synth still refers to its settings, so it goes first.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    void noteOn() {
        fluid_synth_program_change(synth, 0, 19); // a church organ: it sounds while held
        fluid_synth_noteon(synth, 0, 60, 64);
    }
    // Channel -1 means all channels. Sounds off cuts the voices without their release phase, so no
    // long tail runs into the idle measurement.
    void allOff() { fluid_synth_all_sounds_off(synth, -1); }
};

// The defaults are what gets printed for a value that was not obtained: a latency of -1 means the
// way gave none, as in the fluidPulse and qtSink rows.
struct Row {
    std::string way;
    double bufferMs = 0;
    double latencyMs = -1;
    double noteCpu = 0;
    double idleCpu = 0;
};

// Runs `pump` (an event loop, or a plain sleep) for the seconds given and returns the CPU %.
double cpuPercentOver(double seconds, const std::function<void(int)>& pump) {
    const double before = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    pump(int(seconds * 1000));
    // Divides by the time that really passed, since a sleep or event loop can overrun. 0.05 s of
    // CPU over 5 s of wall time gives 1 %; several busy threads together can exceed 100 %.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuSeconds() - before) / wall;
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The way's CPU with one note sounding, then idle, each after a moment to settle; `sounding`
// runs while the note still sounds (to read what the way reports then).
void measureCpu(Row& row, Synth& s, double seconds, const std::function<void(int)>& pump,
                const std::function<void()>& sounding = {}) {
    // Lets the freshly started output settle before the note. The pumps add up to 0.5 + 0.3 + 0.3
    // s plus twice `seconds`, the 2 * seconds + 1.1 that qtSink expects; change both together.
    pump(500);
    s.noteOn();
    pump(300);
    row.noteCpu = cpuPercentOver(seconds, pump);
    // An empty std::function would throw if called, so the default argument is tested first. The
    // call has to stay before allOff, and it lies outside both timed stretches.
    if (sounding) sounding();
    s.allOff();
    pump(300);
    row.idleCpu = cpuPercentOver(seconds, pump);
}

// The driver reads these settings when it is created and then renders s.synth on its own thread,
// so the calling thread can just sleep through the measurement.
Row fluidPulse(Synth& s, int period, int periods, double seconds) {
    fluid_settings_setstr(s.settings, "audio.driver", "pulseaudio");
    fluid_settings_setint(s.settings, "audio.period-size", period);
    fluid_settings_setint(s.settings, "audio.periods", periods);
    fluid_settings_setint(s.settings, "audio.pulseaudio.adjust-latency", 0);
    Row row{"FluidSynth pulseaudio, period " + std::to_string(period)};
    // Counts one period, not all `periods` of them: 64 frames give 1.3 ms, 2048 give 42.7 ms.
    row.bufferMs = period * 1000.0 / Rate;
    fluid_audio_driver_t* driver = new_fluid_audio_driver(s.settings, s.synth);
    // Without a driver the row still comes out under its name, with CPU figures of 0 and latency
    // -1.
    if (!driver) return row;
    measureCpu(row, s, seconds, sleepMs);
    // Ends the driver's rendering before the next row attaches another output to the same synth.
    delete_fluid_audio_driver(driver);
    return row;
}

// An asynchronous stream whose request callback renders straight into the server's buffer.
class PulseStream {
public:
    // Connects on the caller's thread while holding the mainloop lock; each wait releases the lock
    // so the mainloop's thread can run the callbacks that signal it. If the context fails, the
    // object stays usable with a null stream_ and sizes of 0. Sizes come in as frames and go to
    // the server as bytes, 8 per frame (two 4-byte floats).
    PulseStream(Synth& s, int tlengthFrames, int minreqFrames, bool adjust) : synth_(s) {
        loop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "synth-cost");
        pa_context_set_state_callback(context_, &PulseStream::signal, this);
        pa_threaded_mainloop_lock(loop_);
        pa_threaded_mainloop_start(loop_);
        // With no server running, the connection fails instead of starting one.
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        // The state is read again after each wake-up, because a signal says that something
        // changed, not that the context is ready.
        while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
                // The lock must be released here as well: the destructor stops the mainloop, which
                // must not be done while holding it.
                pa_threaded_mainloop_unlock(loop_);
                return;
            }
            pa_threaded_mainloop_wait(loop_);
        }
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, Rate, 2};
        stream_ = pa_stream_new(context_, "synth", &sampleFormat, nullptr);
        // The callbacks are set before connecting, so the server's first request for data already
        // finds the renderer.
        pa_stream_set_write_callback(stream_, &PulseStream::write, this);
        pa_stream_set_state_callback(stream_, &PulseStream::streamSignal, this);
        pa_stream_set_underflow_callback(
            stream_, [](pa_stream*, void* self) { ++static_cast<PulseStream*>(self)->underflows; },
            this);
        // The value -1 leaves a field to the server. A tlength of 288 frames becomes 2304 bytes
        // and a minreq of 16 becomes 128; with prebuf left open, playback waits until the buffer
        // has filled.
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(tlengthFrames * 8);
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = minreqFrames > 0 ? std::uint32_t(minreqFrames * 8) : std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        // The timing flags keep latency data refreshed and interpolated, which latencyMs relies
        // on. ADJUST_LATENCY asks the server to fit the device's own latency into tlength too,
        // instead of sizing the stream's buffer alone.
        const auto flags =
            pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                              (adjust ? PA_STREAM_ADJUST_LATENCY : 0));
        pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr);
        while (pa_stream_get_state(stream_) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) break;
            pa_threaded_mainloop_wait(loop_);
        }
        // The server may grant other sizes than those asked for; the granted ones, back in frames,
        // are what the row shows.
        if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_)) {
            tlength_ = got->tlength / 8;
            minreq_ = got->minreq / 8;
        }
        pa_threaded_mainloop_unlock(loop_);
    }
    ~PulseStream() {
        // Stopping joins the mainloop's thread, so no callback can run during the teardown below
        // and no lock is needed. The loop is freed last because the context and stream use its
        // API.
        pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
    }
    // Takes the lock because the mainloop's thread works on the same stream. Returns -1 without a
    // stream or while the server has sent no timing data yet.
    double latencyMs() {
        pa_threaded_mainloop_lock(loop_);
        pa_usec_t usec = 0;
        int negative = 0;
        const bool ok = stream_ && pa_stream_get_latency(stream_, &usec, &negative) == 0;
        pa_threaded_mainloop_unlock(loop_);
        return ok ? usec / 1000.0 : -1;
    }
    int tlength() const { return tlength_; }
    int underflows = 0; // on the mainloop's thread
    int minreq() const { return minreq_; }

private:
    // Runs on the mainloop's thread and just wakes the constructor's wait, which then checks the
    // state itself. The 0 means the signal does not wait for the woken thread to accept it.
    static void signal(pa_context*, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseStream*>(self)->loop_, 0);
    }
    static void streamSignal(pa_stream*, void* self) {
        pa_threaded_mainloop_signal(static_cast<PulseStream*>(self)->loop_, 0);
    }
    static void write(pa_stream* stream, size_t bytes, void* data) {
        auto* self = static_cast<PulseStream*>(data);
        void* buffer = nullptr;
        // `bytes` goes in as the size requested and comes back as the size of the buffer lent, so
        // the frame count must be taken after this call.
        if (pa_stream_begin_write(stream, &buffer, &bytes) < 0 || !buffer) return;
        const int frames = int(bytes / 8);
        // Left and right share one buffer: offsets 0 and 1 with a step of 2 interleave them. A
        // request of 768 bytes renders 96 frames.
        fluid_synth_write_float(self->synth_.synth, frames, buffer, 0, 2, buffer, 1, 2);
        // The pointer has to be the one from pa_stream_begin_write; the server's memory is handed
        // back filled, which saves a copy.
        pa_stream_write(stream, buffer, size_t(frames) * 8, nullptr, 0, PA_SEEK_RELATIVE);
    }

    // Not owned: the synth must outlive the stream, whose thread renders from it until the
    // destructor stops the loop.
    Synth& synth_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    int tlength_ = 0;
    int minreq_ = 0;
};

Row pulseStream(Synth& s, int tlength, int minreq, bool adjust, double seconds) {
    PulseStream stream(s, tlength, minreq, adjust);
    char name[128];
    std::snprintf(name, sizeof name, "async stream%s, tlength %d, minreq %d",
                  adjust ? " (adjust)" : "", stream.tlength(), stream.minreq());
    Row row{name};
    row.bufferMs = stream.tlength() * 1000.0 / Rate;
    // Latency and underflows are read while the note sounds, so the count covers the start and the
    // note but not the idle stretch.
    measureCpu(row, s, seconds, sleepMs, [&] {
        row.latencyMs = stream.latencyMs();
        if (stream.underflows) row.way += ", " + std::to_string(stream.underflows) + " underflows";
    });
    return row;
}

// Qt's audio sink pulling from a device that renders the synth.
class SynthDevice final : public QIODevice {
public:
    explicit SynthDevice(Synth& s) : synth_(s) {
        // Unbuffered keeps QIODevice from reading ahead, so `pulled` follows what the sink itself
        // asks for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 readData(char* data, qint64 max) override {
        // Renders whole frames: a request of 100 bytes yields 12 frames and returns 96.
        const int frames = int(max / 8);
        fluid_synth_write_float(synth_.synth, frames, data, 0, 2, data, 1, 2);
        pulled += frames;
        return qint64(frames) * 8;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    // A fixed amount, so a sink that checks before reading finds data at every call; the synth can
    // render without end.
    qint64 bytesAvailable() const override { return 1 << 20; }
    bool isSequential() const override { return true; }
    qint64 pulled = 0; // frames: a sink that plays pulls the rate

private:
    Synth& synth_;
};

Row qtSink(Synth& s, int bufferFrames, double seconds) {
    QAudioFormat format;
    format.setSampleRate(Rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    // The size is a request and has to precede start; the row below reads back what the sink
    // settled on.
    sink.setBufferSize(bufferFrames * 8);
    SynthDevice device(s);
    sink.start(&device);
    Row row{"Qt QAudioSink, buffer " + std::to_string(sink.bufferSize() / 8)};
    row.bufferMs = sink.bufferSize() / 8 * 1000.0 / Rate;
    // Spins the event loop rather than sleeping, so that timers and events the sink relies on in
    // this thread are handled. The single-shot timer ends exec after `ms`.
    auto pump = [](int ms) {
        QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    };
    measureCpu(row, s, seconds, pump);
    // A sink that does not play pulls nothing; its CPU would mean nothing.
    const double expected = Rate * (2 * seconds + 1.1);
    // At 5 seconds a playing sink should pull 48000 * 11.1 = 532800 frames; below 479520 the row
    // is marked with the sink's error and state.
    if (device.pulled < expected * 0.9)
        row.way += " (pulled " + std::to_string(int(100 * device.pulled / expected)) +
                   " %, error " + std::to_string(int(sink.error())) + ", state " +
                   std::to_string(int(sink.state())) + ", free " +
                   std::to_string(sink.bytesFree()) + ")";
    // The device is declared after the sink and so is destroyed first; stopping here keeps the
    // sink from pulling from a dead device.
    sink.stop();
    return row;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: synth_output_cost SOUNDFONT [SECONDS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
    Synth synth(argv[1]);
    // Render cost alone, no driver: the floor every way shares.
    {
        synth.noteOn();
        std::vector<float> buffer(2 * 256);
        const double before = cpuSeconds();
        // Renders 937 blocks of 256 frames, about 5 s of sound, as fast as it can. Dividing the
        // CPU time by 5 s gives the load as if played in real time, comparable with the rows
        // below.
        for (int i = 0; i < Rate * 5 / 256; ++i)
            fluid_synth_write_float(synth.synth, 256, buffer.data(), 0, 2, buffer.data(), 1, 2);
        std::printf("%-60s %8s %8s %7.2f %%\n", "render only (no driver)", "-", "-",
                    100.0 * (cpuSeconds() - before) / 5.0);
        // Silences the note so that the first way starts from an idle synth.
        synth.allOff();
    }
    std::printf("%-60s %8s %8s %9s %9s\n", "way", "buffer", "latency", "note CPU", "idle CPU");
    auto print = [](const Row& r) {
        std::printf("%-60s %6.1f ms %6.1f ms %7.2f %% %7.2f %%\n", r.way.c_str(), r.bufferMs,
                    r.latencyMs, r.noteCpu, r.idleCpu);
        std::fflush(stdout);
    };
    // WAY picks one group: fluid, stream or qt. Unset or empty runs all three; any other value
    // leaves just the render row and the header.
    const std::string only = std::getenv("WAY") ? std::getenv("WAY") : "";
    if (only.empty() || only == "fluid")
        for (int period : {64, 128, 256, 512, 2048})
            print(fluidPulse(synth, period, 2, seconds));
    // Each entry is tlength, minreq and adjust, in frames: 288 is 6 ms, 240 is 5 ms and 192 is 4
    // ms. A minreq of -1 leaves the choice to the server.
    if (only.empty() || only == "stream")
        for (auto [t, m, adjust] : {std::tuple{288, 16, false},
                                    {288, 32, false},
                                    {288, 48, false},
                                    {288, 96, false},
                                    {288, -1, false},
                                    {256, 64, false},
                                    {256, -1, false},
                                    {240, 64, false},
                                    {288, 144, true},
                                    {192, 64, false}})
            print(pulseStream(synth, t, m, adjust, seconds));
    if (only.empty() || only == "qt")
        for (int frames : {288, 1024, 4800})
            print(qtSink(synth, frames, seconds));
    return 0;
}
