/*
 * Plays a wave file through an audio stream from a worker thread that lives from open to close.
 * Commands never touch the stream: under the mutex they set a place and a state and raise a
 * generation number, then wake the worker. A playing session remembers the number it began with
 * and gives up once it differs, so the next session starts from the new place. The position
 * reported while playing is what has been heard, estimated from the stream's latency and the
 * clock, not what has been decoded.
 */
#include "WaveFileDevice.h"

#include "platform/audio/OutputLevels.h"
#include "platform/audio/PcmStream.h"
#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ChunkMs = 20;   // per write: a command is heard within about this much
constexpr int BufferMs = 150; // what the audio server holds ahead

class WaveFileDevice final : public MediaDevice {
public:
    explicit WaveFileDevice(const MediaConfig& config) : levels_(config.waveLevels) {}
    ~WaveFileDevice() override { close(); }

    bool open(const QString& file) override {
        close();
        error_.clear();
        // Kept in a local until every check has passed: a refused file leaves sound_ null, and the
        // commands then do nothing. The worker starts last, when there is a sound for it to read.
        std::unique_ptr<SoundFile> sound = SoundFile::open(file, &error_);
        if (!sound) return false;
        if (sound->kind() != SoundFile::Kind::Wave) return fail("the file is not a wave sound");
        if (sound->frames() <= 0) return fail("the file holds no sound");
        // The device counts in milliseconds: a shorter sound would have no length.
        if (msOf(sound->frames(), sound->rate()) <= 0)
            return fail("the file's sound is shorter than a millisecond");
        sound_ = std::move(sound);
        std::lock_guard lock(m_);
        quit_ = false;
        place_ = 0;
        state_ = MediaState::Stopped;
        worker_ = std::thread([this] { run(); });
        return true;
    }

    void play() override {
        std::unique_lock lock(m_);
        if (!sound_ || state_ == MediaState::Playing) return;
        // At the end there is nothing to start; a medium paused there becomes stopped.
        if (place_ >= sound_->frames()) {
            moveTo(place_, MediaState::Stopped);
            return;
        }
        moveTo(place_, MediaState::Playing);
        lock.unlock();
        cv_.notify_all();
    }
    void pause() override {
        std::unique_lock lock(m_);
        if (!sound_ || state_ != MediaState::Playing) return;
        // heardFrame() is evaluated before moveTo() clears streaming_, so the file stands where
        // the listener heard it, not at the frames still buffered ahead.
        moveTo(heardFrame(), MediaState::Paused);
        lock.unlock();
        cv_.notify_all();
    }
    void stop() override {
        std::unique_lock lock(m_);
        if (!sound_) return;
        moveTo(heardFrame(), MediaState::Stopped);
        lock.unlock();
        cv_.notify_all();
    }
    // Rounding the frame up makes position() give back the millisecond asked for: at 44100 frames
    // a second, 1 ms is frame 44.1, taken as 45, which msOf() turns into 1; frame 44 would read as
    // 0.
    bool seek(double position) override {
        std::unique_lock lock(m_);
        if (!sound_ || !(position >= 0 && position <= length())) return false;
        // The first frame whose millisecond is the one asked for.
        const qint64 frame = qint64(std::ceil(std::round(position) * sound_->rate() / 1000.0));
        moveTo(std::min(frame, sound_->frames()), MediaState::Stopped);
        lock.unlock();
        cv_.notify_all();
        return true;
    }
    QString mode() override {
        std::lock_guard lock(m_);
        return ModeWord(bool(sound_), state_);
    }
    double position() override {
        std::lock_guard lock(m_);
        return sound_ ? double(msOf(heardFrame(), sound_->rate())) : 0;
    }
    double length() override { return sound_ ? double(msOf(sound_->frames(), sound_->rate())) : 0; }
    void close() override {
        // The worker reads sound_ without the mutex, so it must be joined before the sound is
        // released. A second close finds no thread to join.
        if (worker_.joinable()) {
            {
                std::lock_guard lock(m_);
                quit_ = true;
                ++generation_;
            }
            cv_.notify_all();
            worker_.join();
        }
        sound_.reset();
        state_ = MediaState::Stopped;
        place_ = 0;
    }
    QString errorText() const override { return error_; }

private:
    bool fail(const char* reason) {
        error_ = QString::fromUtf8(reason);
        return false;
    }
    static qint64 msOf(qint64 frames, int rate) { return frames * 1000 / rate; }

    // ---- with m_ held ----

    qint64 heardFrame() const {
        // Between a play command and the worker taking it up, the stream figures belong to an
        // earlier session, so place_ alone counts.
        if (state_ != MediaState::Playing || !streaming_) return place_;
        const auto since =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - stamp_);
        // Carries the last measurement forward by the clock, but not beyond what was written. At
        // 44100 frames a second, 4410 heard at the stamp and 50 ms since give 6615, or written_ if
        // that is less.
        const qint64 heard =
            std::min(written_, heardAtStamp_ + since.count() * sound_->rate() / 1000000);
        return std::min(place_ + std::max<qint64>(heard, 0), sound_->frames());
    }
    // The generation rises even when place and state end up as before: a pause and a play in quick
    // succession still end the old session, which would otherwise run on from its own frame.
    void moveTo(qint64 frame, MediaState state) {
        place_ = frame;
        state_ = state;
        streaming_ = false;
        ++generation_;
    }

    // ---- the device's thread ----

    void run() {
        std::unique_lock lock(m_);
        while (!quit_) {
            if (state_ == MediaState::Playing)
                playSession(lock);
            else
                cv_.wait(lock);
        }
    }

    // Plays from place_ until a command moves the place or the file ends. Entered and left
    // with m_ held; decodes and writes without it.
    void playSession(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t session = generation_;
        const int rate = sound_->rate();
        qint64 at = place_;
        written_ = heardAtStamp_ = 0;
        stamp_ = Clock::now();
        streaming_ = true;
        lock.unlock();

        // At 44100 frames a second a chunk is 882 frames, 1764 floats in stereo. At least one
        // frame is kept so that very low rates still advance.
        const qint64 chunk = std::max<qint64>(1, qint64(rate) * ChunkMs / 1000);
        std::vector<float> buffer(std::size_t(chunk) * 2);
        PcmStream out({PcmStream::Sample::Float, rate, 2, BufferMs, "Wave sound"});
        out.begin();
        // A failed seek counts as the end, so the medium finishes stopped at its length.
        bool ended = !sound_->seek(at);
        auto moved = [&] { return generation_ != session || quit_; };
        while (!ended) {
            lock.lock();
            if (out.paced())
                cv_.wait_until(lock, out.due() - std::chrono::milliseconds(BufferMs), moved);
            // Read under the lock, for a command may have come in during the wait or while the
            // last chunk was being decoded.
            const bool stop = moved();
            lock.unlock();
            if (stop) break;
            const qint64 got = sound_->readStereo(buffer.data(), chunk);
            if (got <= 0) {
                ended = true;
                break;
            }
            applyLevels(buffer.data(), got);
            out.write(buffer.data(), got);
            at += got;
            record(session, out);
        }
        // The end: what is in the server's buffer plays out, and a command still cuts in.
        while (ended && !out.drained()) {
            lock.lock();
            const bool stop = cv_.wait_for(lock, std::chrono::milliseconds(5), moved);
            lock.unlock();
            if (stop) break;
            record(session, out);
        }
        out.close();
        lock.lock();
        // If a command came in during the drain or out.close(), its place and state stand.
        if (generation_ == session && ended) moveTo(sound_->frames(), MediaState::Stopped);
    }

    void record(std::uint64_t session, PcmStream& out) {
        // Asked for before locking, so commands need not wait for the answer.
        const qint64 latency = out.latency();
        std::lock_guard lock(m_);
        if (generation_ != session) return;
        written_ = out.written();
        // The latency can exceed what was written, as 7200 against 4800 frames early on; the
        // maximum keeps the count from going negative or falling back.
        heardAtStamp_ = std::max(heardAtStamp_, written_ - latency);
        stamp_ = Clock::now();
    }

    void applyLevels(float* data, qint64 frames) const {
        if (levels_) levels_->apply(data, data + 1, int(frames), 2);
    }

    OutputLevels* const levels_;
    std::unique_ptr<SoundFile> sound_; // read by the device's thread only while it runs
    std::thread worker_;
    QString error_;

    std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    MediaState state_ = MediaState::Stopped;
    qint64 place_ = 0;             // frame where playing started, or where the file stands
    std::uint64_t generation_ = 0; // moves on with every command that moves or stops
    bool streaming_ = false;       // the device's thread plays from place_
    qint64 written_ = 0;           // frames handed to the audio server since place_
    qint64 heardAtStamp_ = 0;      // of which heard at stamp_
    Clock::time_point stamp_;
};

} // namespace

bool WaveFileAvailable() {
    return true;
}

std::unique_ptr<MediaDevice> CreateWaveFileDevice(const MediaConfig& config, MidiOutput*) {
    return std::make_unique<WaveFileDevice>(config);
}

} // namespace platform
