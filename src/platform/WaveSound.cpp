#include "WaveSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

// ---- WAVE files ----------------------------------------------------------------------

namespace {

std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[0] | u[1] << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

} // namespace

int WavePcm::frames() const {
    const int frameBytes = channels * bitsPerSample / 8;
    return frameBytes > 0 ? int(data.size() / frameBytes) : 0;
}

std::optional<WavePcm> ParseWave(const QByteArray& file) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavePcm wave;
    bool haveFormat = false, haveData = false;
    qsizetype at = 12;
    while (at + 8 <= file.size() && !(haveFormat && haveData)) {
        const char* chunk = file.constData() + at;
        const qsizetype size = le32(chunk + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min(size, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return std::nullopt;
            const char* f = file.constData() + body;
            std::uint16_t tag = le16(f);
            if (tag == kFormatExtensible && available >= 26) tag = le16(f + 24); // sub-format
            if (tag != kFormatPcm) return std::nullopt;
            wave.channels = le16(f + 2);
            wave.sampleRate = int(le32(f + 4));
            wave.bitsPerSample = le16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            wave.data = file.mid(body, available); // a cut-off file plays what it holds
            haveData = true;
        }
        at = body + size + (size & 1); // chunks of odd length carry a pad byte
    }
    if (!haveFormat || !haveData) return std::nullopt;
    if (wave.channels < 1 || wave.channels > 2 || wave.sampleRate < 1000 ||
        wave.sampleRate > 192000 || (wave.bitsPerSample != 8 && wave.bitsPerSample != 16))
        return std::nullopt;
    const int frameBytes = wave.channels * wave.bitsPerSample / 8;
    wave.data.truncate(wave.data.size() / frameBytes * frameBytes);
    return wave;
}

std::vector<float> MonoSamples(const WavePcm& wave, int sampleRate) {
    const int frames = wave.frames();
    std::vector<float> source(std::size_t(std::max(frames, 0)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(wave.data.constData());
    for (int i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < wave.channels; ++c) {
            const int n = i * wave.channels + c;
            sum += wave.bitsPerSample == 8
                       ? (int(bytes[n]) - 128) / 128.0f
                       : std::int16_t(bytes[2 * n] | bytes[2 * n + 1] << 8) / 32768.0f;
        }
        source[std::size_t(i)] = sum / float(wave.channels);
    }
    if (sampleRate == wave.sampleRate || frames == 0) return source;

    const double step = double(wave.sampleRate) / sampleRate;
    const auto count = std::size_t(std::ceil(frames / step));
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = double(i) * step;
        const auto k = std::size_t(x);
        const float a = source[std::min(k, source.size() - 1)];
        const float b = source[std::min(k + 1, source.size() - 1)];
        out[i] = a + float(x - double(k)) * (b - a);
    }
    return out;
}

// ---- the mixer --------------------------------------------------------------------------

namespace {

using Clock = WaveSound::Clock;
using Samples = std::shared_ptr<const std::vector<float>>;

// What the user-interface thread hands to the audio thread.
struct Shared {
    struct Request {
        Samples samples;
        Clock::time_point due;
    };
    std::mutex mutex;
    std::vector<Request> requests;
    std::atomic<bool> failed{false};
    std::atomic<bool> streaming{false};
};

// Pulled by the audio sink: the sum of every sound that plays, silence between sounds.
//
// The sink pulls in bursts (tens of milliseconds at a time, not evenly spaced), so a sound
// started at the next pull would be heard up to a burst late. Instead each sound goes to the
// frame that belongs to its due time: the mixer keeps a map from the clock to frames,
// anchored at the newest frame handed out (which leads what is heard by the sink's buffer),
// and places a sound kLeadMs after its due time on that map. Sounds due at even intervals are
// then heard at even intervals, exactly, and the map follows a sink whose clock runs a little
// apart from the system's.
class Mixer final : public QIODevice {
public:
    static constexpr double kLeadMs = 70;       // covers a late call and the gap between pulls
    static constexpr double kRestartMs = 200;   // a stall this long starts the map afresh
    static constexpr double kJumpMs = 10;       // a pull this far ahead moves the map at once
    static constexpr int kStaleMs = 1000;       // a sound this overdue is dropped, not played
    static constexpr int kDriftWindowS = 4;     // the map follows a drifting sink clock ...
    static constexpr double kDriftStepMs = 0.4; // ... by at most this much per window (100 ppm)

    explicit Mixer(Shared& shared) : shared_(shared) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }
    Clock::time_point lastSound() const { return lastSound_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 frames = maxSize / qint64(sizeof(std::int16_t));
        if (frames <= 0) return 0;
        const Clock::time_point now = Clock::now();
        follow(now, produced_ + frames);
        take(now);

        auto* out = reinterpret_cast<std::int16_t*>(data);
        mix_.assign(std::size_t(frames), 0.0f);
        const qint64 end = produced_ + frames;
        for (auto voice = voices_.begin(); voice != voices_.end();) {
            const auto& samples = *voice->samples;
            const qint64 first = std::max(voice->start, produced_);
            const qint64 last = std::min(voice->start + qint64(samples.size()), end);
            for (qint64 f = first; f < last; ++f)
                mix_[std::size_t(f - produced_)] += samples[std::size_t(f - voice->start)];
            if (voice->start + qint64(samples.size()) <= end)
                voice = voices_.erase(voice);
            else
                ++voice;
        }
        for (qint64 i = 0; i < frames; ++i) {
            const float v = std::clamp(mix_[std::size_t(i)], -1.0f, 1.0f);
            out[i] = std::int16_t(std::lrint(v * 32767.0f));
        }
        if (!voices_.empty()) lastSound_ = now;
        produced_ = end;
        return frames * qint64(sizeof(std::int16_t));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Voice {
        Samples samples;
        qint64 start; // frame of its first sample
    };

    double framesBetween(Clock::time_point from, Clock::time_point to) const {
        return std::chrono::duration<double>(to - from).count() * AudioSinkWaveSound::kSampleRate;
    }

    // Keeps the map on the newest frame handed out. A pull that runs far ahead of it (the
    // sink filling its buffer at the start, or after a stall) moves it at once. Otherwise the
    // map stays put, since the sink plays at a steady rate however unevenly it pulls (its
    // fill level changes by a whole pull at times); only a small step every few seconds
    // follows a sink whose clock runs a little apart from the system's.
    void follow(Clock::time_point now, qint64 newest) {
        constexpr double kPerMs = AudioSinkWaveSound::kSampleRate / 1000.0;
        if (!anchored_) {
            anchored_ = true;
            restart(now, newest);
            return;
        }
        const double ahead = double(newest) - (anchorFrame_ + framesBetween(anchorTime_, now));
        if (ahead < -kRestartMs * kPerMs) {
            restart(now, newest);
        } else if (ahead > kJumpMs * kPerMs) {
            anchorFrame_ += ahead;
            windowPeak_ = -kRestartMs * kPerMs;
        } else {
            windowPeak_ = std::max(windowPeak_, ahead);
            if (now - windowStart_ >= std::chrono::seconds(kDriftWindowS)) {
                anchorFrame_ +=
                    std::clamp(windowPeak_ / 2, -kDriftStepMs * kPerMs, kDriftStepMs * kPerMs);
                windowStart_ = now;
                windowPeak_ = -kRestartMs * kPerMs;
            }
        }
    }

    void restart(Clock::time_point now, qint64 newest) {
        anchorTime_ = now;
        anchorFrame_ = double(newest);
        windowStart_ = now;
        windowPeak_ = -kRestartMs * AudioSinkWaveSound::kSampleRate / 1000.0;
    }

    void take(Clock::time_point now) {
        std::vector<Shared::Request> requests;
        {
            std::lock_guard lock(shared_.mutex);
            requests.swap(shared_.requests);
        }
        const double lead = kLeadMs * AudioSinkWaveSound::kSampleRate / 1000.0;
        for (auto& request : requests) {
            if (now - request.due > std::chrono::milliseconds(kStaleMs)) continue;
            const double at = anchorFrame_ + framesBetween(anchorTime_, request.due) + lead;
            voices_.push_back({std::move(request.samples), std::max(produced_, qint64(at))});
        }
        if (!requests.empty()) lastSound_ = now;
    }

    Shared& shared_;
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    qint64 produced_ = 0; // frames handed to the sink so far
    bool anchored_ = false;
    Clock::time_point anchorTime_;
    double anchorFrame_ = 0;
    Clock::time_point windowStart_;
    double windowPeak_ = 0; // the largest lead over the map in the current window
    Clock::time_point lastSound_ = Clock::now();
};

} // namespace

// ---- the audio thread's side --------------------------------------------------------------

class AudioSinkWaveSound::Engine final : public QObject {
public:
    Engine(int idleReleaseMs) : idleReleaseMs_(idleReleaseMs) {
        idle_.setInterval(1000);
        connect(&idle_, &QTimer::timeout, this, [this] {
            if (!mixer_ ||
                Clock::now() - mixer_->lastSound() < std::chrono::milliseconds(idleReleaseMs_))
                return;
            bool waiting;
            {
                std::lock_guard lock(shared.mutex);
                waiting = !shared.requests.empty();
            }
            if (!waiting) close();
        });
    }
    ~Engine() override { close(); }

    Shared shared;

    // Runs on the audio thread.
    void open(const QAudioDevice& device) {
        if (sink_) return;
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        sink_ = new QAudioSink(device, format, this);
        mixer_ = new Mixer(shared);
        mixer_->setParent(this);
        // Unbuffered, or the sink reads ahead through QIODevice's own buffer.
        mixer_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // A sink that stops with an error (its server went away) is let go once its own
        // signal has returned.
        connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError)
                QMetaObject::invokeMethod(
                    this, [this] { fail(); }, Qt::QueuedConnection);
        });
        sink_->start(mixer_);
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
            fail();
            return;
        }
        shared.streaming = true;
        idle_.start();
    }

    void close() {
        idle_.stop();
        if (sink_) {
            sink_->disconnect(this);
            sink_->stop();
            delete sink_;
            sink_ = nullptr;
        }
        delete mixer_;
        mixer_ = nullptr;
        shared.streaming = false;
    }

private:
    void fail() {
        shared.failed = true;
        close();
    }

    const int idleReleaseMs_;
    QAudioSink* sink_ = nullptr;
    Mixer* mixer_ = nullptr;
    QTimer idle_{this};
};

// ---- the user-interface thread's side -----------------------------------------------------

AudioSinkWaveSound::AudioSinkWaveSound(int idleReleaseMs) {
    thread_.setObjectName(QStringLiteral("WaveSound"));
    engine_ = new Engine(idleReleaseMs);
    engine_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_.start();
}

AudioSinkWaveSound::~AudioSinkWaveSound() {
    QMetaObject::invokeMethod(
        engine_, [e = engine_] { e->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

bool AudioSinkWaveSound::available() const {
    return !engine_->shared.failed;
}

bool AudioSinkWaveSound::streaming() const {
    return engine_->shared.streaming;
}

// The device is looked up here, on the user-interface thread, where the media system lives;
// the sink itself opens on the audio thread.
bool AudioSinkWaveSound::open() {
    if (engine_->shared.streaming) return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        engine_->shared.failed = true;
        return false;
    }
    engine_->shared.failed = false;
    QMetaObject::invokeMethod(engine_, [e = engine_, device] { e->open(device); });
    return true;
}

void AudioSinkWaveSound::prepare() {
    open();
}

bool AudioSinkWaveSound::play(const QByteArray& wave, Clock::time_point due) {
    const std::optional<WavePcm> pcm = ParseWave(wave);
    if (!pcm || pcm->frames() == 0) return false;
    if (engine_->shared.failed || !open()) return false;
    auto samples = std::make_shared<const std::vector<float>>(MonoSamples(*pcm, kSampleRate));
    std::lock_guard lock(engine_->shared.mutex);
    engine_->shared.requests.push_back({std::move(samples), due});
    return true;
}

} // namespace platform
