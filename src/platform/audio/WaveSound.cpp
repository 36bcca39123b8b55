#include "WaveSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace platform {

// ---- WAVE files ----------------------------------------------------------------------

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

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
        const qsizetype size = qFromLittleEndian<quint32>(chunk + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min(size, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return std::nullopt;
            const char* f = file.constData() + body;
            std::uint16_t tag = qFromLittleEndian<quint16>(f);
            if (tag == FormatExtensible && available >= 26)
                tag = qFromLittleEndian<quint16>(f + 24); // sub-format
            if (tag != FormatPcm) return std::nullopt;
            wave.channels = qFromLittleEndian<quint16>(f + 2);
            wave.sampleRate = int(qFromLittleEndian<quint32>(f + 4));
            wave.bitsPerSample = qFromLittleEndian<quint16>(f + 14);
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
// The sink pulls in bursts (a whole buffer at the start, then a period at a time, not evenly
// spaced), so a sound started at the next pull would be heard up to a burst late. Instead
// each sound goes to the frame that belongs to its due time, on a map from the clock to the
// frames as the sink plays them: the sink's own played position (QAudioSink::processedUSecs),
// not the newest frame handed to it, which runs ahead by however full the sink keeps its
// buffer. A sound is placed a fixed lead (the sink's buffer, two periods and a late call)
// after its due time on that map. The map never moves with the buffer's fill, so sounds due at
// even intervals are heard at even intervals from the first one; it follows the played
// position only by small steps every few seconds (a sink clock a little apart from the
// system's) and starts afresh after a stall.
class Mixer final : public QIODevice {
public:
    // The sink's played position in microseconds since it started; 0 until it plays.
    using PlayedClock = std::function<qint64()>;
    // The length of the sink's buffer in milliseconds, known once it pulls.
    using BufferLength = std::function<double()>;

    static constexpr double PeriodMs = 20;     // the most the sink pulls at a time, bar the start
    static constexpr double LateMs = 30;       // a call this late is still on time
    static constexpr double RestartMs = 200;   // a played position this far off starts afresh
    static constexpr int NoClockMs = 300;      // a sink that reports no position by then has none
    static constexpr int StaleMs = 1000;       // a sound this overdue is dropped, not played
    static constexpr int DriftWindowS = 4;     // the map follows a drifting sink clock ...
    static constexpr double DriftStepMs = 0.4; // ... by at most this much per window (100 ppm)

    Mixer(Shared& shared, PlayedClock played, BufferLength buffer)
        : shared_(shared), played_(std::move(played)), buffer_(std::move(buffer)) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }
    Clock::time_point lastSound() const { return lastSound_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 frames = maxSize / qint64(sizeof(std::int16_t));
        if (frames <= 0) return 0;
        const Clock::time_point now = Clock::now();
        if (!opened_) {
            opened_ = now;
            leadFrames_ = framesOf((buffer_ ? buffer_() : 0) + 2 * PeriodMs + LateMs);
        }
        follow(now);
        if (anchored_) take(now);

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

    static double framesOf(double ms) { return ms * AudioSinkWaveSound::SampleRate / 1000.0; }

    double framesBetween(Clock::time_point from, Clock::time_point to) const {
        return std::chrono::duration<double>(to - from).count() * AudioSinkWaveSound::SampleRate;
    }

    // The frame the sink plays now, by its own position; by the newest frame handed out for a
    // sink that reports no position (placed after the start's burst, so never moved by it).
    std::optional<double> playedFrame(Clock::time_point now) {
        if (!clockless_) {
            const qint64 usecs = played_ ? played_() : 0;
            if (usecs > 0) return double(usecs) * AudioSinkWaveSound::SampleRate / 1e6;
            if (now - *opened_ < std::chrono::milliseconds(NoClockMs)) return std::nullopt;
            clockless_ = true;
            anchored_ = false;
        }
        return double(produced_);
    }

    // Anchors the map on the played position once the sink plays, then keeps it there: only a
    // small step every few seconds, or a fresh start when the position is far off (a stall).
    void follow(Clock::time_point now) {
        const std::optional<double> played = playedFrame(now);
        if (!played) return;
        if (!anchored_) {
            restart(now, *played);
            return;
        }
        if (clockless_) return; // nothing to follow
        const double off = *played - (anchorFrame_ + framesBetween(anchorTime_, now));
        if (std::abs(off) > framesOf(RestartMs)) {
            restart(now, *played);
            return;
        }
        windowSum_ += off;
        ++windowCount_;
        if (now - windowStart_ >= std::chrono::seconds(DriftWindowS)) {
            const double step = framesOf(DriftStepMs);
            anchorFrame_ += std::clamp(windowSum_ / windowCount_, -step, step);
            windowStart_ = now;
            windowSum_ = 0;
            windowCount_ = 0;
        }
    }

    void restart(Clock::time_point now, double played) {
        anchored_ = true;
        anchorTime_ = now;
        anchorFrame_ = played;
        windowStart_ = now;
        windowSum_ = 0;
        windowCount_ = 0;
    }

    void take(Clock::time_point now) {
        std::vector<Shared::Request> requests;
        {
            std::lock_guard lock(shared_.mutex);
            requests.swap(shared_.requests);
        }
        for (auto& request : requests) {
            if (now - request.due > std::chrono::milliseconds(StaleMs)) continue;
            const double at = anchorFrame_ + framesBetween(anchorTime_, request.due) + leadFrames_;
            // A sink that keeps more than its buffer ahead would have this sound late: lengthen
            // the lead once, for this sound and the ones after it.
            if (at < double(produced_)) leadFrames_ += double(produced_) - at + framesOf(PeriodMs);
            const double start =
                anchorFrame_ + framesBetween(anchorTime_, request.due) + leadFrames_;
            voices_.push_back({std::move(request.samples), std::max(produced_, qint64(start))});
        }
        if (!requests.empty()) lastSound_ = now;
    }

    Shared& shared_;
    PlayedClock played_;
    BufferLength buffer_;
    double leadFrames_ = 0;
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    qint64 produced_ = 0; // frames handed to the sink so far
    std::optional<Clock::time_point> opened_;
    bool clockless_ = false;
    bool anchored_ = false;
    Clock::time_point anchorTime_;
    double anchorFrame_ = 0; // the frame played at anchorTime_
    Clock::time_point windowStart_;
    double windowSum_ = 0; // the played position's offsets from the map in the current window
    int windowCount_ = 0;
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
        format.setSampleRate(SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        sink_ = new QAudioSink(device, format, this);
        mixer_ = new Mixer(
            shared, [sink = sink_] { return sink->processedUSecs(); },
            [sink = sink_, format] { return bufferMs(*sink, format); });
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
    // The sink's buffer; a usual length for a sink that does not tell.
    static double bufferMs(const QAudioSink& sink, const QAudioFormat& format) {
        const qsizetype bytes = sink.bufferSize();
        return bytes > 0 ? format.durationForBytes(qint32(bytes)) / 1000.0 : 150.0;
    }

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
    auto samples = std::make_shared<const std::vector<float>>(MonoSamples(*pcm, SampleRate));
    std::lock_guard lock(engine_->shared.mutex);
    engine_->shared.requests.push_back({std::move(samples), due});
    return true;
}

} // namespace platform
