#pragma once
// The built-in General MIDI synthesizer that serves as the MIDI mapper: FluidSynth with a
// SoundFont, heard through an audio driver that is let go while the synth stays silent and
// comes back with the next message, so an idle keyboard costs no CPU.

#include "LastingClient.h"
#include "MidiBackend.h"

#include "platform/audio/PulseSynthStream.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace platform {

class OutputLevels;
class OutputReport;

// One synthesizer with its SoundFont and (unless offline) its audio driver.
class FluidSynthOutput final : public MidiSink, private AudioSource {
public:
    struct Options {
        QString soundFont;   // empty: defaultSoundFont()
        QString audioDriver; // empty: audioDrivers("", jackClient != nullptr)
        // The program's lasting JACK client: "jack" plays out of its audio ports instead of
        // a client of FluidSynth's own. Null: no such client.
        std::shared_ptr<LastingClient> jackClient;
        OutputLevels* levels = nullptr; // left/right output level; null: full level
        bool offline = false;           // no audio driver: the caller renders with render()
        int idleReleaseMs = 3000;       // silence before the audio driver is let go; 0: never
        int parts = 1; // sets of 16 channels: one for each output that plays on this synth
        OutputReport* report = nullptr; // told once why the synth is silent; null: nobody
        // The chorus runs from the first sound that sends to it on (the same sound for a
        // fraction of the work while none does); false: always, as FluidSynth has it.
        bool chorusWhenSent = true;
    };

    // Loads the SoundFont (a large one takes a tenth of a second: not on the window thread)
    // and starts the audio driver. nullptr when no SoundFont loads; without an audio server
    // the synth is made but not healthy() until a driver starts, which is tried every second.
    static std::unique_ptr<FluidSynthOutput> create(const Options& options);
    ~FluidSynthOutput() override;
    FluidSynthOutput(const FluidSynthOutput&) = delete;
    FluidSynthOutput& operator=(const FluidSynthOutput&) = delete;

    // Plays one packed channel message at once; thread-safe, allocates nothing.
    void send(std::uint32_t message) override { send(message, 0); }
    // The same on the channels of one part (0 .. parts - 1).
    void send(std::uint32_t message, int part);
    // Silences a part's channels and sets them as a fresh synth has them.
    void resetPart(int part);
    // An audio driver started (or was let go for silence after it had started).
    bool healthy() override { return offline_ || healthy_.load(); }
    // Healthy with its driver let go for silence and no start asked for: only a message
    // changes that.
    bool settled() override {
        return offline_ || (healthy_.load() && !running_.load() && !startPending_.load());
    }
    // A program change may load its preset's samples; everything else is immediate.
    bool mayWait(std::uint32_t message) const override { return (message & 0xF0) == 0xC0; }

    // Offline only: renders frames of audio, scaled by the output levels, as the audio
    // thread would.
    void render(float* left, float* right, int frames);

    QString audioDriver() const;                          // the driver that started; empty offline
    bool audioRunning() const { return running_.load(); } // false while let go for silence
    double bufferMs() const; // nominal buffer of that driver; 0 when its server sets it
    int sampleRate() const;

    // The SoundFont used when none is given: the system's General MIDI default, else
    // TimGM6mb; empty when neither is installed.
    static QString defaultSoundFont();
    // A readable SoundFont file (a quick look at its header).
    static bool isSoundFont(const QString& path);
    // The audio drivers tried, in order, for a configured name. The default order: while a
    // JACK server runs, the lasting JACK client (when there is one), as a studio's other
    // programs play there; then PulseAudio, ALSA, and FluidSynth's own JACK client.
    static QStringList audioDrivers(const QString& configured, bool lastingJack);

private:
    explicit FluidSynthOutput(const Options& options);
    bool load(const QString& soundFont);
    bool startDriver();
    QStringList driversTried() const;
    void stopDriver();
    void watch();
    void requestStart();
    int process(int frames, int nfx, float* fx[], int nout, float* out[]);
    void processed();
    static int audioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
    static void renderInterleaved(void* data, float* interleaved, int frames);
    void prepareAudio(const AudioFormat& format) override;
    void renderAudio(float* left, float* right, int frames) override;
    void setSynthRate(double rate);
    bool startLastingJack();
    void wantChorus(int kind, int channel, int data1, int data2);
    bool presetSendsToChorus(int channel);
    void takeNextStartsRate();
    bool driving() const { return driver_ || stream_ || onJackClient_; }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // The audio driver: FluidSynth's own, or our PulseAudio stream. Only the watcher thread
    // touches them once it runs.
    fluid_audio_driver_t* driver_ = nullptr;
    std::unique_ptr<PulseSynthStream> stream_;
    bool onJackClient_ = false; // playing out of jackClient_'s ports
    // Since when a JACK server's socket is there but the lasting client has not joined it yet
    // (0: not so); the watcher thread's.
    std::int64_t jackAwaitedSinceMs_ = 0;
    const int parts_;
    struct ChannelDefaults {
        int controllers[128];
        int program;
    };
    ChannelDefaults defaults_[2]{}; // a fresh synth's melodic and drum channel
    // The SoundFont's presets that send to the chorus while it is off; none: it is on.
    std::optional<QSet<int>> chorusPresets_;
    std::atomic<bool> chorusOn_{true};
    OutputLevels* levels_;
    QStringList drivers_;
    const std::shared_ptr<LastingClient> jackClient_;
    QString driverName_;  // guarded by mutex_: a restart may change it
    double bufferMs_ = 0; // guarded by mutex_
    const bool offline_;
    const int idleReleaseMs_;

    std::atomic<bool> running_{false};
    std::atomic<bool> healthy_{false};
    std::atomic<bool> startPending_{false}; // asked for, not yet tried
    std::atomic<std::int64_t> lastMessageMs_{0};
    std::atomic<std::int64_t> lastSoundMs_{0};
    std::atomic<std::int64_t> lastCallbackMs_{0};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool startRequested_ = false; // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    std::thread watcher_;
};

// The one synthesizer the outputs of a program play on (the keyboard's and the jukebox's):
// its SoundFont is loaded once, with the first open, and let go with the last close. Each
// output plays on 16 channels of its own, so a MIDI file's programs and resets never reach
// the keyboard. (Two FluidSynth instances cannot share one loaded SoundFont safely: with
// dynamic sample loading each keeps the samples' use counts under its own lock only.)
class SharedSynth {
public:
    static constexpr int Parts = 2;
    // The synth with the given options, made (and its SoundFont loaded) if none is held now;
    // nullptr when it cannot be made. Waits for the load: not for the window thread.
    std::shared_ptr<FluidSynthOutput> acquire(const FluidSynthOutput::Options& options);

private:
    std::mutex mutex_;
    std::weak_ptr<FluidSynthOutput> synth_;
};

// The synthesizer is compiled in; whether it opens is for the open to find out.
bool FluidSynthAvailable();
std::unique_ptr<MidiBackend> CreateFluidSynthBackend(const MidiConfig& config);

} // namespace platform
