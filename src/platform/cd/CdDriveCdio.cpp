#include "CdDriveCdio.h"

#include "CdioImage.h"

#include "platform/audio/OutputLevels.h"
#include "platform/audio/PcmStream.h"

#include <QFile>
#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 44100;
constexpr int SectorBytes = CdSectorBytes;
constexpr int ChunkSectors = 2;    // per write: a command is heard within about 27 ms
constexpr int BufferMs = 150;      // what the audio server holds ahead
constexpr int LoadWaitMs = 300;    // open and "door closed" of an image wait this long for it
constexpr int DriveCheckMs = 1000; // how often a drive is asked for its disc, also while playing
constexpr int ReadRetries = 3;     // a damaged spot is skipped, as a CD player mutes it
constexpr int QuitWaitMs = 500;    // the program's end waits this long for the layer's thread

// libcdio reports through its return values; its log would only repeat them on stderr. An
// assertion of its own that failed leaves what it returns undefined: the disc is refused
// (images never get here: their libcdio runs in a child process, CdioImage.h).
// libcdio's handler takes no context: the flag is the calling thread's (the layer's thread).
thread_local bool libcdioAsserted = false;
void DriveLog(cdio_log_level_t level, const char*) {
    if (level == CDIO_LOG_ASSERT) libcdioAsserted = true;
}

using Toc = CdToc;

// The drive's own word on its tray and disc (CDS_DISC_OK, CDS_TRAY_OPEN, ...): a quick ioctl
// that neither closes an open tray nor waits for the disc to spin up.
int DriveStatus(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    const int status = fd >= 0 ? ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) : -1;
    if (fd >= 0) ::close(fd);
    return status;
}

std::optional<Toc> ReadToc(CdIo_t* cdio) {
    libcdioAsserted = false;
    std::optional<Toc> toc = CdioTableOfContents(cdio);
    return libcdioAsserted ? std::nullopt : toc;
}

enum class PlayMode { Stopped, Playing, Paused };
enum class DoorAction { None, Open, Close };

// The layer itself; CdioDrive below owns it. Every drive and audio server call runs on the
// layer's thread; the user-interface side only reads and sets the shared state under m_.
class CdioCore final : public CdDrive {
public:
    CdioCore(const CdConfig& config, bool image, CdReaderFactory makeReader)
        : config_(config), image_(image), makeReader_(makeReader) {
        cdio_log_set_handler(DriveLog);
        worker_ = std::thread([this] { run(); });
    }
    ~CdioCore() override {
        if (worker_.joinable()) {
            {
                std::lock_guard lock(m_);
                quit_ = true;
            }
            cv_.notify_all();
            worker_.join();
        }
        release();
    }

    // Asks the layer's thread to end and waits for it at most that long. False when it is
    // still inside the drive (a damaged disc read again and again, a tray that moves): it is
    // let go then, and this object must outlive it.
    bool quitWithin(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_);
        quit_ = true;
        cv_.notify_all();
        if (!cv_.wait_for(lock, wait, [this] { return finished_; })) {
            worker_.detach();
            return false;
        }
        lock.unlock();
        worker_.join();
        return true;
    }

    bool open() override {
        std::unique_lock lock(m_);
        if (opened_) return true;
        const QString path = devicePath();
        if (path.isEmpty() || !QFileInfo::exists(path)) return false;
        path_ = path.toLocal8Bit();
        opened_ = true;
        doorOpen_ = false;
        requestLoad(lock);
        return true;
    }
    void close() override {
        {
            std::lock_guard lock(m_);
            if (!opened_) return;
            moveTo(place_, PlayMode::Stopped);
            opened_ = false;
            forget();
        }
        cv_.notify_all();
    }
    bool mediaPresent() override {
        std::lock_guard lock(m_);
        return ready();
    }
    int trackCount() override {
        std::lock_guard lock(m_);
        return ready() ? toc_.tracks() : 0;
    }
    QString discLength() override {
        std::lock_guard lock(m_);
        return ready() ? CdMsf(toc_.leadout) : QString();
    }
    QString trackLength(int track) override {
        std::lock_guard lock(m_);
        if (!ready() || track < 1 || track > toc_.tracks()) return {};
        return CdMsf(toc_.length(track));
    }
    CdPosition position() override {
        std::lock_guard lock(m_);
        if (!ready()) return {};
        const int frame = std::min<int>(int(heardSamples() / CdSamplesPerFrame), toc_.leadout);
        const int track = toc_.trackOf(std::min(frame, toc_.leadout - 1));
        const int in = frame - toc_.starts[std::size_t(track - 1)];
        return {track, in / (60 * CdFramesPerSecond), in / CdFramesPerSecond % 60,
                in % CdFramesPerSecond};
    }
    qint64 positionMs() override {
        std::lock_guard lock(m_);
        return ready() ? heardSamples() * 1000 / Rate : 0;
    }
    QString mode() override {
        std::lock_guard lock(m_);
        if (!opened_) return {};
        if (doorOpen_) return "open";
        if (!ready()) return "not ready";
        switch (mode_) {
        case PlayMode::Playing:
            return "playing";
        case PlayMode::Paused:
            return "paused";
        case PlayMode::Stopped:
            break;
        }
        return "stopped";
    }
    bool play() override {
        std::unique_lock lock(m_);
        if (!ready()) return false;
        if (mode_ != PlayMode::Playing) moveTo(heardFrame(), PlayMode::Playing);
        lock.unlock();
        cv_.notify_all();
        return true;
    }
    bool playFrom(CdPlace place) override { return go(place, PlayMode::Playing); }
    bool seekTo(CdPlace place) override { return go(place, PlayMode::Stopped); }
    bool pause() override {
        std::unique_lock lock(m_);
        if (!ready()) return false;
        if (mode_ == PlayMode::Playing) moveTo(heardFrame(), PlayMode::Paused);
        lock.unlock();
        cv_.notify_all();
        return true;
    }
    bool stop() override {
        std::unique_lock lock(m_);
        if (!ready()) return false;
        moveTo(heardFrame(), PlayMode::Stopped);
        lock.unlock();
        cv_.notify_all();
        return true;
    }
    bool setDoor(bool open) override {
        std::unique_lock lock(m_);
        if (!opened_) return false;
        if (image_) {
            // The image is taken out and put back, as a tray would give the same disc back.
            if (open) {
                moveTo(place_, PlayMode::Stopped);
                doorOpen_ = true;
                forget();
                cv_.notify_all();
            } else if (doorOpen_ || !ready()) {
                doorOpen_ = false;
                requestLoad(lock);
            }
            return true;
        }
        // A tray takes seconds to move and the disc more to spin up: the polls see it come.
        moveTo(place_, PlayMode::Stopped);
        door_ = open ? DoorAction::Open : DoorAction::Close;
        cv_.notify_all();
        return true;
    }

private:
    // ---- the user-interface side; all with m_ held ----

    QString devicePath() const {
        if (!config_.device.isEmpty()) return config_.device;
        for (const char* name : {"/dev/cdrom", "/dev/sr0", "/dev/sr1", "/dev/sr2", "/dev/sr3"})
            if (QFileInfo::exists(name)) return name;
        return {};
    }
    bool ready() const { return opened_ && hasDisc_ && !doorOpen_; }
    void forget() {
        hasDisc_ = false;
        toc_ = Toc();
        ++generation_;
    }
    void requestLoad(std::unique_lock<std::mutex>& lock) {
        loadWanted_ = true;
        busy_ = true;
        cv_.notify_all();
        // An image loads in a moment: the first query after this already sees the disc. A
        // drive is never waited for (its table of contents may take seconds to come); the
        // polls see its disc when it is there.
        if (image_)
            cv_.wait_for(lock, std::chrono::milliseconds(LoadWaitMs), [this] { return !busy_; });
    }

    // Samples from the disc's start to what is heard now.
    qint64 heardSamples() const {
        qint64 at = qint64(place_) * CdSamplesPerFrame;
        if (mode_ != PlayMode::Playing || !streaming_) return at;
        const auto since =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - stamp_);
        const qint64 heard = std::min(written_, heardAtStamp_ + since.count() * Rate / 1000000);
        return at + std::max<qint64>(heard, 0);
    }
    int heardFrame() const {
        return std::min<int>(int(heardSamples() / CdSamplesPerFrame), toc_.leadout);
    }
    void moveTo(int frame, PlayMode mode) {
        place_ = frame;
        mode_ = mode;
        streaming_ = false;
        ++generation_;
    }
    bool go(CdPlace place, PlayMode mode) {
        std::unique_lock lock(m_);
        if (!ready()) return false;
        int frame = -1;
        if (place.kind == CdPlace::Kind::Track) {
            if (place.value >= 1 && place.value <= toc_.tracks())
                frame = toc_.starts[std::size_t(place.value - 1)];
        } else if (place.value >= 0) {
            const qint64 f = place.value * CdFramesPerSecond / 1000;
            if (f < toc_.leadout) frame = int(f);
        }
        if (frame < 0) return false;
        moveTo(frame, mode);
        lock.unlock();
        cv_.notify_all();
        return true;
    }

    // ---- the layer's thread ----

    void run() {
        std::unique_lock lock(m_);
        auto nextCheck = Clock::now();
        while (!quit_) {
            if (!opened_ && (handle_ || reader_)) {
                lock.unlock();
                release();
                lock.lock();
                continue;
            }
            if (door_ != DoorAction::None) {
                const DoorAction action = std::exchange(door_, DoorAction::None);
                lock.unlock();
                moveDoor(action);
                lock.lock();
                if (action == DoorAction::Close) loadWanted_ = true;
                continue;
            }
            if (loadWanted_ || (!image_ && opened_ && Clock::now() >= nextCheck)) {
                loadWanted_ = false;
                lock.unlock();
                if (image_)
                    loadImage();
                else
                    checkDrive();
                lock.lock();
                busy_ = false;
                nextCheck = Clock::now() + std::chrono::milliseconds(DriveCheckMs);
                cv_.notify_all();
                continue;
            }
            if (ready() && mode_ == PlayMode::Playing) {
                playSession(lock);
                continue;
            }
            if (!image_ && opened_)
                cv_.wait_until(lock, nextCheck);
            else
                cv_.wait(lock);
        }
        finished_ = true;
        cv_.notify_all();
    }

    // Takes the disc's table of contents in, or finds none; runs without m_.
    void takeDisc(std::optional<Toc> toc, bool doorOpen) {
        std::lock_guard lock(m_);
        if (!opened_) return;
        const bool had = hasDisc_;
        doorOpen_ = doorOpen;
        if (!toc) {
            if (had) forget();
            return;
        }
        if (had) return; // the same disc stays where it is
        toc_ = *toc;
        hasDisc_ = true;
        place_ = 0;
        mode_ = PlayMode::Stopped;
        streaming_ = false;
        ++generation_;
    }

    void loadImage() {
        release();
        bool gone = false;
        {
            std::lock_guard lock(m_);
            gone = !opened_ || doorOpen_;
        }
        if (gone) return;
        reader_ = makeReader_();
        const std::optional<Toc> toc = reader_->load(QString::fromLocal8Bit(path_));
        // A disc whose last sectors do not read still opens with the tracks its table gives:
        // those sectors play as silence (readSectors).
        if (!toc) release();
        takeDisc(toc, false);
    }

    void checkDrive() {
        const int status = DriveStatus(path_);
        if (status != CDS_DISC_OK) {
            release();
            takeDisc(std::nullopt, status == CDS_TRAY_OPEN);
            return;
        }
        {
            std::lock_guard lock(m_);
            if (hasDisc_) return;
        }
        release();
        handle_ = cdio_open(path_.constData(), DRIVER_LINUX);
        std::optional<Toc> toc;
        if (handle_) toc = ReadToc(handle_);
        if (toc) {
            drive_ = cdio_cddap_identify_cdio(handle_, CDDA_MESSAGE_FORGETIT, nullptr);
            if (drive_ && cdio_cddap_open(drive_) == 0) {
                paranoia_ = cdio_paranoia_init(drive_);
                cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            }
        }
        if (!toc) release();
        takeDisc(toc, false);
    }

    void moveDoor(DoorAction action) {
        release();
        takeDisc(std::nullopt, action == DoorAction::Open);
        if (action == DoorAction::Open)
            cdio_eject_media_drive(path_.constData());
        else
            cdio_close_tray(path_.constData(), nullptr);
    }

    void release() {
        if (paranoia_) cdio_paranoia_free(paranoia_);
        paranoia_ = nullptr;
        if (drive_) cdio_cddap_close_no_free_cdio(drive_);
        drive_ = nullptr;
        if (handle_) cdio_destroy(handle_);
        handle_ = nullptr;
        reader_.reset();
        nextRead_ = -1;
    }

    bool readSectors(const Toc& toc, int frame, int count, char* out) {
        for (int i = 0; i < count; ++i) {
            char* sector = out + std::ptrdiff_t(i) * SectorBytes;
            const int at = frame + i;
            if (!toc.audio[std::size_t(toc.trackOf(at) - 1)]) {
                std::memset(sector, 0, SectorBytes);
                continue;
            }
            if (paranoia_) {
                if (nextRead_ != at) cdio_paranoia_seek(paranoia_, toc.base + at, SEEK_SET);
                const int16_t* data = cdio_paranoia_read_limited(paranoia_, nullptr, ReadRetries);
                if (!data) return false;
                std::memcpy(sector, data, SectorBytes);
                nextRead_ = at + 1;
            } else if (!readImageSector(toc, at, sector)) {
                return false;
            }
        }
        return true;
    }

    bool readImageSector(const Toc& toc, int at, char* sector) {
        const auto read = [&](int frame, char* out) {
            if (reader_) return reader_->read(frame, 1, out);
            return handle_ &&
                   cdio_read_audio_sectors(handle_, out, toc.base + frame, 1) == DRIVER_OP_SUCCESS;
        };
        if (read(at, sector)) return true;
        // An image that still reads its first sector is there, with a spot that does not
        // read: muted, as a CD player mutes it. One that does not has been taken away.
        if (!image_ || !read(toc.starts.front(), sector)) return false;
        std::memset(sector, 0, SectorBytes);
        return true;
    }

    void applyLevels(char* data, int sectors) const {
        if (!config_.levels) return;
        auto* s = reinterpret_cast<std::int16_t*>(data);
        config_.levels->apply(s, s + 1, sectors * CdSamplesPerFrame, 2);
    }

    // Plays from place_ until a command moves the place, the disc ends or a read fails.
    // Entered and left with m_ held; reads and writes without it.
    void playSession(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t session = generation_;
        const Toc toc = toc_;
        int at = place_;
        written_ = heardAtStamp_ = 0;
        stamp_ = Clock::now();
        streaming_ = true;
        lock.unlock();

        PcmStream out({PcmStream::Sample::Int16, Rate, 2, BufferMs, "CD audio"});
        out.begin();
        std::vector<char> buffer(std::size_t(ChunkSectors) * SectorBytes);
        bool ended = false, failed = false;
        auto nextCheck = Clock::now() + std::chrono::milliseconds(DriveCheckMs);
        for (;;) {
            lock.lock();
            if (out.paced()) {
                // Without an audio server the clock sets the pace, and a command cuts in.
                cv_.wait_until(lock, out.due() - std::chrono::milliseconds(BufferMs),
                               [&] { return generation_ != session || quit_; });
            }
            const bool moved = generation_ != session || quit_;
            lock.unlock();
            if (moved) break;
            if (at >= toc.leadout) {
                out.drain();
                ended = true;
                break;
            }
            // A disc taken out of a drive while it plays may still read as silence; the
            // drive's status tells.
            if (!image_ && Clock::now() >= nextCheck) {
                if (DriveStatus(path_) != CDS_DISC_OK) {
                    failed = true;
                    break;
                }
                nextCheck = Clock::now() + std::chrono::milliseconds(DriveCheckMs);
            }
            const int count = std::min(ChunkSectors, toc.leadout - at);
            if (!readSectors(toc, at, count, buffer.data())) {
                failed = true;
                break;
            }
            {
                // A slow read may come back after a move, or after the program's end gave
                // up waiting for it (the output levels are gone then).
                std::lock_guard check(m_);
                if (generation_ != session || quit_) break;
            }
            applyLevels(buffer.data(), count);
            out.write(buffer.data(), qint64(count) * CdSamplesPerFrame);
            at += count;
            const qint64 latency = out.latency();
            lock.lock();
            if (generation_ == session) {
                written_ = out.written();
                heardAtStamp_ = std::max(heardAtStamp_, written_ - latency);
                stamp_ = Clock::now();
            }
            lock.unlock();
        }
        out.close();
        lock.lock();
        if (generation_ != session) return;
        // The disc ran out, or was taken away while it played.
        const int heard = ended ? toc.leadout : heardFrame();
        moveTo(heard, PlayMode::Stopped);
        if (failed) {
            lock.unlock();
            release();
            lock.lock();
            forget();
            loadWanted_ = image_ ? false : true;
        }
    }

    const CdConfig config_;
    const bool image_;
    const CdReaderFactory makeReader_; // what reads an image; null for a drive
    QByteArray path_;
    std::thread worker_;

    // Shared between the user-interface thread and the layer's thread.
    std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    bool finished_ = false; // the layer's thread left its loop
    bool opened_ = false;
    bool doorOpen_ = false;
    bool hasDisc_ = false;
    bool loadWanted_ = false;
    bool busy_ = false;
    DoorAction door_ = DoorAction::None;
    Toc toc_;
    PlayMode mode_ = PlayMode::Stopped;
    int place_ = 0;                // frame where playing started, or where the disc stands
    std::uint64_t generation_ = 0; // moves on with every move, stop and disc change
    bool streaming_ = false;       // the layer's thread plays from place_
    qint64 written_ = 0;           // samples handed to the audio server since place_
    qint64 heardAtStamp_ = 0;      // of which heard at stamp_
    Clock::time_point stamp_;

    // The layer's thread only.
    CdIo_t* handle_ = nullptr;
    std::unique_ptr<CdImageReader> reader_;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    int nextRead_ = -1;
};

// The program's end must not wait for a drive: when the layer's thread does not come back in
// time, the layer is left to it (the process ends anyway).
class CdioDrive final : public CdDrive {
public:
    CdioDrive(const CdConfig& config, bool image, CdReaderFactory makeReader = nullptr)
        : core_(new CdioCore(config, image, makeReader)) {}
    ~CdioDrive() override {
        if (core_->quitWithin(std::chrono::milliseconds(QuitWaitMs))) delete core_;
    }
    CdioDrive(const CdioDrive&) = delete;
    CdioDrive& operator=(const CdioDrive&) = delete;

    bool open() override { return core_->open(); }
    void close() override { core_->close(); }
    bool mediaPresent() override { return core_->mediaPresent(); }
    int trackCount() override { return core_->trackCount(); }
    QString discLength() override { return core_->discLength(); }
    QString trackLength(int track) override { return core_->trackLength(track); }
    CdPosition position() override { return core_->position(); }
    qint64 positionMs() override { return core_->positionMs(); }
    QString mode() override { return core_->mode(); }
    bool play() override { return core_->play(); }
    bool playFrom(CdPlace place) override { return core_->playFrom(place); }
    bool seekTo(CdPlace place) override { return core_->seekTo(place); }
    bool pause() override { return core_->pause(); }
    bool stop() override { return core_->stop(); }
    bool setDoor(bool open) override { return core_->setDoor(open); }

private:
    CdioCore* core_;
};

// A drive is a block device; anything else under /dev/ (a FIFO in /dev/shm, /dev/zero) is
// neither a drive nor an image.
bool IsBlockDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISBLK(st.st_mode);
}

} // namespace

bool CdImageAvailable(const CdConfig& config) {
    return !config.device.isEmpty() && QFileInfo(config.device).isFile();
}

std::unique_ptr<CdDrive> CreateCdImageDrive(const CdConfig& config) {
    return std::make_unique<CdioDrive>(config, true, CreateCdioImageReader);
}

std::unique_ptr<CdDrive> CreateCdReaderDrive(const CdConfig& config, CdReaderFactory makeReader) {
    return std::make_unique<CdioDrive>(config, true, makeReader);
}

bool CdDeviceAvailable(const CdConfig& config) {
    return config.device.isEmpty() || IsBlockDevice(config.device);
}

std::unique_ptr<CdDrive> CreateCdDeviceDrive(const CdConfig& config) {
    return std::make_unique<CdioDrive>(config, false);
}

} // namespace platform
