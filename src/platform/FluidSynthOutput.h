#pragma once
// The built-in General MIDI synthesizer that serves as the MIDI mapper: FluidSynth with a
// SoundFont, heard through an audio driver that is let go while the synth stays silent and
// comes back with the next message, so an idle keyboard costs no CPU.

#include "MidiBackend.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace platform {

class OutputLevels;

// One synthesizer with its SoundFont and (unless offline) its audio driver.
class FluidSynthOutput final : public MidiSink {
public:
    struct Options {
        QString soundFont;   // empty: defaultSoundFont()
        QString audioDriver; // empty: pulseaudio, then alsa, then jack (when a server runs)
        OutputLevels* levels = nullptr; // left/right output level; null: full level
        bool offline = false;           // no audio driver: the caller renders with render()
        int idleReleaseMs = 3000;       // silence before the audio driver is let go; 0: never
    };

    // Loads the SoundFont (a large one takes a tenth of a second: not on the window thread)
    // and starts the audio driver. nullptr when no SoundFont loads; without an audio server
    // the synth is made but not healthy() until a driver starts, which is tried every second.
    static std::unique_ptr<FluidSynthOutput> create(const Options& options);
    ~FluidSynthOutput() override;
    FluidSynthOutput(const FluidSynthOutput&) = delete;
    FluidSynthOutput& operator=(const FluidSynthOutput&) = delete;

    // Plays one packed channel message at once; thread-safe, allocates nothing.
    void send(std::uint32_t message) override;
    // An audio driver started (or was let go for silence after it had started).
    bool healthy() override { return offline_ || healthy_.load(); }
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
    // The audio drivers tried, in order, for a configured name (empty: the default order).
    static QStringList audioDrivers(const QString& configured);

private:
    explicit FluidSynthOutput(const Options& options);
    bool load(const QString& soundFont);
    bool startDriver();
    void stopDriver();
    void watch();
    void requestStart();
    int process(int frames, int nfx, float* fx[], int nout, float* out[]);
    static int audioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr; // only the watcher thread touches it once it runs
    OutputLevels* levels_;
    QStringList drivers_;
    QString driverName_;  // guarded by mutex_: a restart may change it
    double bufferMs_ = 0; // guarded by mutex_
    const bool offline_;
    const int idleReleaseMs_;

    std::atomic<bool> running_{false};
    std::atomic<bool> healthy_{false};
    std::atomic<std::int64_t> lastMessageMs_{0};
    std::atomic<std::int64_t> lastSoundMs_{0};
    std::atomic<std::int64_t> lastCallbackMs_{0};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool startRequested_ = false; // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    std::thread watcher_;
};

// The synthesizer is compiled in; whether it opens is for the open to find out.
bool fluidSynthAvailable();
std::unique_ptr<MidiBackend> createFluidSynthBackend(const MidiConfig& config);

} // namespace platform
