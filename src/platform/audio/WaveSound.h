#pragma once
// In-memory sound playback: a complete WAVE file held in memory is played through the
// default audio output. Playing starts and returns at once; the user-interface thread never
// waits for a sound. Tests put a recorder in place of the real output.

#include <QByteArray>
#include <QThread>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The PCM content of a RIFF WAVE file.
struct WavePcm {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // 8 (unsigned) or 16 (signed little-endian)
    QByteArray data;       // the data chunk's sample bytes

    int frames() const;
};

// The "fmt " and "data" chunks of a PCM WAVE file (format 1, or the extensible format with
// a PCM sub-format), 8 or 16 bits, 1 or 2 channels. Nothing for any other file.
std::optional<WavePcm> ParseWave(const QByteArray& file);

// The samples of a WAVE as mono floats (-1..1) at another sample rate, by linear
// interpolation; stereo is mixed down.
std::vector<float> MonoSamples(const WavePcm& wave, int sampleRate);

class WaveSound {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~WaveSound() = default;

    // Starts playing a WAVE file and returns at once. due is the moment the sound belongs
    // to: sounds played for evenly spaced moments are heard evenly spaced, however late each
    // call comes. A sound that starts while another plays is mixed with it. False when the
    // data is not a playable WAVE or there is no audio output (then nothing is heard).
    virtual bool play(const QByteArray& wave, Clock::time_point due) = 0;
    bool play(const QByteArray& wave) { return play(wave, Clock::now()); }

    // Opens the output ahead of the first sound, so that one is on time too.
    virtual void prepare() {}
};

// The real output: one Qt Multimedia audio sink on the default output device, run by a
// thread of its own and mixing every sound that plays. The sink opens with the first sound
// (or prepare()) and is let go after idleReleaseMs without sound, so a silent program keeps
// no stream open. With no output device, or when the sink fails, sounds are dropped.
class AudioSinkWaveSound final : public WaveSound {
public:
    static constexpr int SampleRate = 44100;

    explicit AudioSinkWaveSound(int idleReleaseMs = 10000);
    ~AudioSinkWaveSound() override;
    AudioSinkWaveSound(const AudioSinkWaveSound&) = delete;
    AudioSinkWaveSound& operator=(const AudioSinkWaveSound&) = delete;

    using WaveSound::play;
    bool play(const QByteArray& wave, Clock::time_point due) override;
    void prepare() override;

    // False while no output device is known or after the sink failed; prepare() tries again.
    bool available() const;
    // True while the sink is open (between the first sound and the idle release).
    bool streaming() const;

    class Engine; // lives on the audio thread

private:
    bool open();

    QThread thread_;
    Engine* engine_ = nullptr; // owned by the audio thread, deleted when it finishes
};

} // namespace platform
