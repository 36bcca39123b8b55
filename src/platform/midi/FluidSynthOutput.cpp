#include "FluidSynthOutput.h"

#include "Midi.h"
#include "MidiBackendJack.h"
#include "SoundFontPresets.h"
#include "platform/audio/OutputDiagnostics.h"
#include "platform/audio/OutputLevels.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

void Tell(OutputReport* report, OutputFailure reason, const QStringList& lines) {
    if (report) report->report(reason, lines);
}

// FluidSynth's own messages (a missing server, a refused period size) are for developers;
// the user hears of a failed open from the keyboard. QT_LOGGING_RULES="melotrix.synth.debug=true"
// shows them.
Q_LOGGING_CATEGORY(lcSynth, "melotrix.synth", QtWarningMsg)

void LogToCategory(int level, const char* message, void*) {
    qCDebug(lcSynth, "fluidsynth %d: %s", level, message);
}

void RouteFluidSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, LogToCategory, nullptr);
    });
}

constexpr double SampleRate = 48000; // the native rate of most devices and of JACK setups
// FluidSynth's default is 0.2. At 0.54 a piano note at velocity 64 peaks near -31 dBFS
// (TimGM6mb) or -26 dBFS (FluidR3), and ten keys at full velocity stay 3 dB below clipping.
constexpr double Gain = 0.54;
constexpr std::chrono::milliseconds WatchInterval{500};
constexpr std::int64_t RetryAfterFailureMs = 1000;
// How long a start waits for the lasting JACK client to join a server whose socket is there.
constexpr std::int64_t JackJoinWaitMs = 4000;
// A driver whose callback has not run for this long lost its server (a restarted sound
// server); a fresh one reconnects. Longer than a new stream may wait for its first period.
constexpr std::int64_t StalledDriverMs = 3000;

// The buffer each driver gets, at most 6 ms. Our PulseAudio stream keeps periodSize frames
// ahead of the server and is asked for `periods`-th parts of it; ALSA's buffer is period x
// periods; JACK plays at the server's own period. PulseAudio runs the sink at the buffer less
// two requests: small requests make that period nearly the whole buffer (about 190 wakes a
// second instead of 375 at 256 frames in requests of 64), and the refill still has a period
// to arrive.
struct DriverBuffer {
    const char* driver;
    int periodSize;
    int periods;
};
constexpr DriverBuffer Buffers[] = {
    {"pulseaudio", 288, 18},
    {"alsa", 128, 2},
    {"jack", 0, 0},
};
constexpr DriverBuffer OtherDriverBuffer = {"", 128, 2};
constexpr int PartChannels = 16;

const DriverBuffer& BufferFor(const QString& driver) {
    for (const DriverBuffer& b : Buffers)
        if (driver == QLatin1String(b.driver)) return b;
    return OtherDriverBuffer;
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString InstalledSoundFont(const char* name) {
    const QString path = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("sounds/sf2/") + QLatin1String(name));
    if (!path.isEmpty()) return path;
    // The system folder also when XDG_DATA_DIRS leaves it out.
    const QString system = QStringLiteral("/usr/share/sounds/sf2/") + QLatin1String(name);
    return QFileInfo::exists(system) ? system : QString();
}

// Whether a PulseAudio server listens where its clients look (PULSE_SERVER, else the user's
// runtime folder). A connect to a local socket never waits for the server, so this is safe on
// the caller's thread; an address that is no local socket is taken as there.
bool PulseServerListens() {
    QByteArray address = qgetenv("PULSE_SERVER");
    if (address.startsWith("unix:")) address = address.mid(5);
    if (address.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return true;
        address = runtime + "/pulse/native";
    }
    if (!address.startsWith('/')) return true;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(address.size()) >= sizeof where.sun_path) return true;
    std::copy(address.begin(), address.end(), where.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const bool listens = ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    ::close(fd);
    return listens;
}

// One output's channels on the shared synth; its close leaves them as a fresh synth's.
class SynthPart final : public MidiSink {
public:
    SynthPart(std::shared_ptr<FluidSynthOutput> synth, int part)
        : synth_(std::move(synth)), part_(std::clamp(part, 0, SharedSynth::Parts - 1)) {}
    ~SynthPart() override { synth_->resetPart(part_); }
    void send(std::uint32_t message) override { synth_->send(message, part_); }
    bool healthy() override { return synth_->healthy(); }
    bool settled() override { return synth_->settled(); }
    bool mayWait(std::uint32_t message) const override { return synth_->mayWait(message); }

private:
    const std::shared_ptr<FluidSynthOutput> synth_;
    const int part_;
};

class FluidSynthBackend final : public MidiBackend {
public:
    explicit FluidSynthBackend(const MidiConfig& config) : config_(config) {}

    QStringList portNames() override { return {QStringLiteral("FluidSynth")}; }

    // A missing SoundFont, or PulseAudio alone asked for and no server there, fails at once;
    // anything else the open's own thread finds out.
    bool canOpen(const QString&) override {
        if (config_.audioDriver == QLatin1String("pulseaudio") && !PulseServerListens()) {
            Tell(config_.report, OutputFailure::NoAudioServer,
                 OutputDiagnostics::NoAudioServer({config_.audioDriver}));
            return false;
        }
        const QString soundFont =
            config_.soundFont.isEmpty() ? FluidSynthOutput::defaultSoundFont() : config_.soundFont;
        if (FluidSynthOutput::isSoundFont(soundFont)) return true;
        Tell(config_.report, OutputFailure::SoundFontUnreadable,
             OutputDiagnostics::SoundFontUnreadable(soundFont));
        return false;
    }

    std::unique_ptr<MidiSink> open(const QString&) override {
        FluidSynthOutput::Options options;
        options.soundFont = config_.soundFont;
        options.audioDriver = config_.audioDriver;
        if (config_.clients) options.jackClient = config_.clients->jack;
        options.levels = config_.synthLevels;
        options.report = config_.report;
        if (!config_.sharedSynth) return FluidSynthOutput::create(options);
        options.parts = SharedSynth::Parts;
        std::shared_ptr<FluidSynthOutput> synth = config_.sharedSynth->acquire(options);
        if (!synth) return nullptr;
        return std::make_unique<SynthPart>(std::move(synth), config_.synthPart);
    }

private:
    MidiConfig config_;
};

} // namespace

std::unique_ptr<FluidSynthOutput> FluidSynthOutput::create(const Options& options) {
    RouteFluidSynthLog();
    std::unique_ptr<FluidSynthOutput> output(new FluidSynthOutput(options));
    const QString soundFont = options.soundFont.isEmpty() ? defaultSoundFont() : options.soundFont;
    if (!output->load(soundFont)) {
        Tell(options.report, OutputFailure::SoundFontUnreadable,
             OutputDiagnostics::SoundFontUnreadable(soundFont));
        return nullptr;
    }
    // Off while nothing sends to it: its input is then silence, and so is all it adds.
    if (options.chorusWhenSent) output->chorusPresets_ = ChorusPresets(soundFont);
    if (output->chorusPresets_) {
        output->chorusOn_.store(false);
        fluid_synth_chorus_on(output->synth_, -1, 0);
        for (int channel = 0; channel < PartChannels * output->parts_; ++channel)
            output->wantChorus(0xC0, channel, 0, 0);
    }
    if (options.offline) return output;
    // Without an audio server the synth is there but unheard; the watcher tries again.
    output->healthy_.store(output->startDriver());
    if (!output->healthy_.load())
        Tell(options.report, OutputFailure::NoAudioServer,
             OutputDiagnostics::NoAudioServer(output->driversTried()));
    output->watcher_ = std::thread([o = output.get()] { o->watch(); });
    return output;
}

FluidSynthOutput::FluidSynthOutput(const Options& options)
    : parts_(std::clamp(options.parts, 1, SharedSynth::Parts)), levels_(options.levels),
      drivers_(audioDrivers(options.audioDriver, options.jackClient != nullptr)),
      jackClient_(options.jackClient), offline_(options.offline),
      idleReleaseMs_(std::max(0, options.idleReleaseMs)) {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", SampleRate);
    fluid_settings_setnum(settings_, "synth.gain", Gain);
    // Only the samples of the presets in use: a large SoundFont would otherwise stay resident
    // as a whole. A program change loads its preset's samples, off the caller's thread.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    // Off: the stream's whole buffer stays one period; on, FluidSynth lets PulseAudio grow it.
    fluid_settings_setint(settings_, "audio.pulseaudio.adjust-latency", 0);
    fluid_settings_setint(settings_, "audio.jack.autoconnect", 1);
    fluid_settings_setstr(settings_, "audio.jack.id", "Melotrix synth");
    fluid_settings_setint(settings_, "synth.midi-channels", PartChannels * parts_);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return;
    // Each part's tenth channel is its drum set, as channel 10 is on a synth of 16.
    for (int part = 1; part < parts_; ++part)
        fluid_synth_set_channel_type(synth_, part * PartChannels + Midi::DrumChannelIndex,
                                     CHANNEL_TYPE_DRUM);
    for (int drum = 0; drum < 2; ++drum) {
        ChannelDefaults& d = defaults_[drum];
        for (int n = 0; n < 128; ++n)
            fluid_synth_get_cc(synth_, drum ? Midi::DrumChannelIndex : 0, n, &d.controllers[n]);
        d.program = 0;
    }
}

FluidSynthOutput::~FluidSynthOutput() {
    if (watcher_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    stopDriver();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool FluidSynthOutput::isSoundFont(const QString& soundFont) {
    if (soundFont.isEmpty() || !QFileInfo(soundFont).isFile()) return false;
    // SoundFonts only: other files would go on to FluidSynth's DLS loader, which complains
    // on the terminal about anything it cannot read.
    return fluid_is_soundfont(QFile::encodeName(soundFont).constData());
}

bool FluidSynthOutput::load(const QString& soundFont) {
    if (!synth_ || !isSoundFont(soundFont)) return false;
    return fluid_synth_sfload(synth_, QFile::encodeName(soundFont).constData(), 1) != FLUID_FAILED;
}

// The drivers a start goes through: JACK only while a server runs.
QStringList FluidSynthOutput::driversTried() const {
    QStringList tried;
    for (const QString& name : drivers_)
        if (name != QLatin1String("jack") || JackServerRunning()) tried << name;
    return tried;
}

bool FluidSynthOutput::startDriver() {
    for (const QString& name : std::as_const(drivers_)) {
        // FluidSynth's JACK client would start a server when none runs.
        if (name == QLatin1String("jack") && !JackServerRunning()) continue;
        if (name == QLatin1String("jack") && jackClient_) {
            if (startLastingJack()) {
                jackAwaitedSinceMs_ = 0;
                return true;
            }
            // A server that starts or returns is joined within a second or two: the synth
            // waits for it there rather than playing elsewhere, unless the socket is stale.
            if (jackClient_->alive()) continue;
            if (!jackAwaitedSinceMs_) jackAwaitedSinceMs_ = NowMs();
            if (NowMs() - jackAwaitedSinceMs_ < JackJoinWaitMs) return false;
            continue;
        }
        // A JACK server's rate may have been the synth's before.
        setSynthRate(SampleRate);
        const DriverBuffer& buffer = BufferFor(name);
        if (name == QLatin1String("pulseaudio")) {
            PulseSynthStream::Format format;
            format.sampleRate = sampleRate();
            format.bufferFrames = buffer.periodSize;
            format.requestFrames = buffer.periodSize / buffer.periods;
            stream_ = PulseSynthStream::open(format, &FluidSynthOutput::renderInterleaved, this);
            if (!stream_) continue;
            lastCallbackMs_.store(NowMs());
            std::lock_guard lock(mutex_);
            driverName_ = name;
            bufferMs_ = stream_->bufferFrames() * 1000.0 / sampleRate();
            running_.store(true);
            return true;
        }
        fluid_settings_setstr(settings_, "audio.driver", name.toUtf8().constData());
        if (buffer.periodSize > 0) {
            fluid_settings_setint(settings_, "audio.period-size", buffer.periodSize);
            fluid_settings_setint(settings_, "audio.periods", buffer.periods);
        }
        driver_ = new_fluid_audio_driver2(settings_, &FluidSynthOutput::audioCallback, this);
        if (driver_) {
            const int frames = name == QLatin1String("pulseaudio")
                                   ? buffer.periodSize
                                   : buffer.periodSize * buffer.periods;
            lastCallbackMs_.store(NowMs());
            std::lock_guard lock(mutex_);
            driverName_ = name;
            bufferMs_ = frames * 1000.0 / sampleRate();
            running_.store(true);
            return true;
        }
    }
    return false;
}

// Out of the lasting client's audio ports, at the server's rate and period.
bool FluidSynthOutput::startLastingJack() {
    const AudioFormat format = jackClient_->playAudio(this);
    if (format.sampleRate == 0) return false;
    onJackClient_ = true;
    lastCallbackMs_.store(NowMs());
    std::lock_guard lock(mutex_);
    driverName_ = QStringLiteral("jack");
    bufferMs_ = format.periodFrames * 1000.0 / format.sampleRate;
    running_.store(true);
    return true;
}

void FluidSynthOutput::prepareAudio(const AudioFormat& format) {
    setSynthRate(format.sampleRate);
}

// Before anything renders at the new rate.
void FluidSynthOutput::setSynthRate(double rate) {
    if (sampleRate() == int(rate)) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // Deprecated for a synth that renders meanwhile; this one renders only after it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    fluid_synth_set_sample_rate(synth_, float(rate));
#pragma GCC diagnostic pop
}

void FluidSynthOutput::renderAudio(float* left, float* right, int frames) {
    float* out[2] = {left, right};
    process(frames, 0, nullptr, 2, out);
}

void FluidSynthOutput::stopDriver() {
    if (onJackClient_) {
        jackClient_->playAudio(nullptr);
        onJackClient_ = false;
    }
    stream_.reset();
    if (!driver_) return;
    delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
}

QString FluidSynthOutput::audioDriver() const {
    std::lock_guard lock(mutex_);
    return driverName_;
}

double FluidSynthOutput::bufferMs() const {
    std::lock_guard lock(mutex_);
    return bufferMs_;
}

int FluidSynthOutput::sampleRate() const {
    double rate = SampleRate;
    fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

void FluidSynthOutput::send(std::uint32_t message, int part) {
    const int status = static_cast<int>(message & 0xFF);
    const int channel = (status & 0x0F) + std::clamp(part, 0, parts_ - 1) * PartChannels;
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth_, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(synth_, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth_, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth_, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth_, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
        break;
    default:
        return; // running status and system messages have no meaning here
    }
    wantChorus(status & 0xF0, channel, data1, data2);
    // Paired with the watcher's store of running_ before it reads lastMessageMs_: either it
    // sees this message and keeps the driver, or we see running_ false and ask for it.
    lastMessageMs_.store(NowMs());
    if (!offline_ && !running_.load()) requestStart();
}

// Once on, the chorus stays on: its delay line never holds a sound from before a pause.
void FluidSynthOutput::wantChorus(int kind, int channel, int data1, int data2) {
    if (chorusOn_.load(std::memory_order_relaxed)) return;
    // A chorus level, a SoundFont generator set by NRPN (MSB 120), or a preset that sends.
    const bool wanted =
        (kind == 0xB0 && ((data1 == 93 && data2 > 0) || (data1 == 99 && data2 == 120))) ||
        (kind == 0xC0 && presetSendsToChorus(channel));
    if (wanted && !chorusOn_.exchange(true)) fluid_synth_chorus_on(synth_, -1, 1);
}

bool FluidSynthOutput::presetSendsToChorus(int channel) {
    fluid_preset_t* preset = fluid_synth_get_channel_preset(synth_, channel);
    return preset && chorusPresets_->contains(
                         PresetKey(fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)));
}

void FluidSynthOutput::resetPart(int part) {
    part = std::clamp(part, 0, parts_ - 1);
    for (int c = 0; c < PartChannels; ++c) {
        const int channel = part * PartChannels + c;
        const ChannelDefaults& d = defaults_[c == Midi::DrumChannelIndex ? 1 : 0];
        fluid_synth_all_sounds_off(synth_, channel);
        fluid_synth_cc(synth_, channel, 121, 0); // reset all controllers
        for (int n : {0, 7, 10, 11, 32, 91, 93})
            fluid_synth_cc(synth_, channel, n, d.controllers[n]);
        fluid_synth_pitch_bend(synth_, channel, 8192);
        fluid_synth_program_change(synth_, channel, d.program);
    }
}

void FluidSynthOutput::requestStart() {
    {
        std::lock_guard lock(mutex_);
        startRequested_ = true;
        startPending_.store(true);
    }
    wake_.notify_one();
}

void FluidSynthOutput::render(float* left, float* right, int frames) {
    if (!offline_) return; // the audio thread renders
    float* out[2] = {left, right};
    process(frames, 0, nullptr, 2, out);
}

int FluidSynthOutput::audioCallback(void* data, int len, int nfx, float* fx[], int nout,
                                    float* out[]) {
    return static_cast<FluidSynthOutput*>(data)->process(len, nfx, fx, nout, out);
}

int FluidSynthOutput::process(int frames, int nfx, float* fx[], int nout, float* out[]) {
    // fluid_synth_process adds to what is there.
    for (int i = 0; i < nout; ++i)
        std::fill_n(out[i], frames, 0.0f);
    for (int i = 0; i < nfx; ++i)
        if (fx && fx[i]) std::fill_n(fx[i], frames, 0.0f);
    // Drivers without effect buffers get reverb and chorus mixed into the dry output.
    const int result = nfx > 0 && fx ? fluid_synth_process(synth_, frames, nfx, fx, nout, out)
                                     : fluid_synth_process(synth_, frames, nout, out, nout, out);
    // Even buffers are left, odd ones right.
    const auto level = [this, frames](float* buffers[], int count) {
        for (int i = 0; buffers && levels_ && i < count; i += 2)
            levels_->apply(buffers[i], i + 1 < count ? buffers[i + 1] : nullptr, frames, 1);
    };
    level(out, nout);
    level(fx, nfx);
    processed();
    return result;
}

void FluidSynthOutput::renderInterleaved(void* data, float* interleaved, int frames) {
    auto* self = static_cast<FluidSynthOutput*>(data);
    // Reverb and chorus come mixed into the dry output.
    fluid_synth_write_float(self->synth_, frames, interleaved, 0, 2, interleaved, 1, 2);
    if (self->levels_) self->levels_->apply(interleaved, interleaved + 1, frames, 2);
    self->processed();
}

void FluidSynthOutput::processed() {
    const std::int64_t now = NowMs();
    lastCallbackMs_.store(now, std::memory_order_relaxed);
    if (fluid_synth_get_active_voice_count(synth_) > 0) lastSoundMs_.store(now);
}

// The watcher lets the audio driver go after idleReleaseMs_ of silence, or when it stalled,
// and starts it again when a message arrives; each takes milliseconds, so none of it
// happens on the caller's thread.
void FluidSynthOutput::watch() {
    std::int64_t lastFailureMs = healthy_.load() ? 0 : NowMs();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto woken = [this] { return stopping_ || startRequested_; };
        // Let go for silence and healthy: nothing to watch until a message asks for sound.
        if (healthy_.load() && !driving())
            wake_.wait(lock, woken);
        else
            wake_.wait_for(lock, WatchInterval, woken);
        if (stopping_) break;
        // No audio server: try again now and then, so the synth is heard once one is back.
        const bool retry =
            !healthy_.load() && !driving() && NowMs() - lastFailureMs >= RetryAfterFailureMs;
        if (startRequested_ || retry) {
            startRequested_ = false;
            if (driving() || (lastFailureMs && NowMs() - lastFailureMs < RetryAfterFailureMs)) {
                startPending_.store(false);
                continue;
            }
            lock.unlock();
            const bool started = startDriver();
            lock.lock();
            healthy_.store(started);
            startPending_.store(false);
            lastFailureMs = started ? 0 : NowMs();
            continue;
        }
        if (!driving()) continue;
        if (NowMs() - lastCallbackMs_.load() > StalledDriverMs || (stream_ && stream_->failed()) ||
            (onJackClient_ && !jackClient_->playsAudio())) {
            running_.store(false);
            lock.unlock();
            stopDriver();
            // Its server went away, or restarted: a new stream finds out which.
            const bool started = startDriver();
            lock.lock();
            healthy_.store(started);
            lastFailureMs = started ? 0 : NowMs();
            continue;
        }
        // FluidSynth's JACK client would take the user's connections with it: kept. The
        // lasting client's ports stay while nothing plays out of them.
        if (idleReleaseMs_ <= 0 || (driver_ && driverName_ == QLatin1String("jack"))) continue;
        const std::int64_t quietSince = std::max(lastMessageMs_.load(), lastSoundMs_.load());
        if (NowMs() - quietSince < idleReleaseMs_) continue;
        running_.store(false);
        if (NowMs() - lastMessageMs_.load() < idleReleaseMs_) {
            running_.store(true); // a message came in meanwhile
            continue;
        }
        lock.unlock();
        stopDriver();
        takeNextStartsRate();
        lock.lock();
    }
}

// A change of rate cuts the notes that sound, so it is made while none does: the rate of the
// driver the next note will start, rather than with that note.
void FluidSynthOutput::takeNextStartsRate() {
    const int jackRate = jackClient_ ? jackClient_->audioFormat().sampleRate : 0;
    const bool jackFirst = !drivers_.isEmpty() && drivers_.first() == QLatin1String("jack");
    setSynthRate(jackFirst && jackRate > 0 ? jackRate : SampleRate);
}

QString FluidSynthOutput::defaultSoundFont() {
    QString path = InstalledSoundFont("default-GM.sf2");
    if (path.isEmpty()) path = InstalledSoundFont("TimGM6mb.sf2");
    return path;
}

QStringList FluidSynthOutput::audioDrivers(const QString& configured, bool lastingJack) {
    if (!configured.isEmpty()) return {configured};
    // FluidSynth 2.3 has no PipeWire driver; PipeWire serves PulseAudio clients.
    QStringList drivers{QStringLiteral("pulseaudio"), QStringLiteral("alsa"),
                        QStringLiteral("jack")};
    if (lastingJack) drivers.prepend(drivers.takeLast());
    return drivers;
}

std::shared_ptr<FluidSynthOutput> SharedSynth::acquire(const FluidSynthOutput::Options& options) {
    std::lock_guard lock(mutex_);
    if (std::shared_ptr<FluidSynthOutput> synth = synth_.lock()) return synth;
    std::shared_ptr<FluidSynthOutput> synth = FluidSynthOutput::create(options);
    synth_ = synth;
    return synth;
}

bool FluidSynthAvailable() {
    return true;
}

std::unique_ptr<MidiBackend> CreateFluidSynthBackend(const MidiConfig& config) {
    return std::make_unique<FluidSynthBackend>(config);
}

} // namespace platform
