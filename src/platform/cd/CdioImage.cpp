#include "CdioImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// The sanitizers' hook, there only in a sanitizer's build.
extern "C" void __sanitizer_set_death_callback(void (*)()) __attribute__((weak));

namespace platform {

namespace {

constexpr qint64 MaxTableBytes = 1 << 20; // a .cue or .toc is text of a few kilobytes
constexpr int MaxTracks = 99;
constexpr qint64 MaxDiscFrames = qint64(100) * 3600 * CdFramesPerSecond;
constexpr int LoadWaitMs = 5000; // libcdio's parse of a real image takes milliseconds
constexpr int ReadWaitMs = 2000; // a sector of an image file
constexpr rlim_t ChildMemory = rlim_t(1) << 30; // above what the parent already holds
constexpr int ExitAsserted = 3;

bool EndsWith(const QString& path, const char* ending) {
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// libcdio looks for the files a cdrdao table names from the working folder, not from the
// table's own folder: a copy of the table with those names made absolute opens anywhere.
bool WriteCdrdaoCopy(const QString& path, QTemporaryFile& copy) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromLocal8Bit(file.read(MaxTableBytes));
    const QDir folder = QFileInfo(path).absoluteDir();
    static const QRegularExpression name(R"((\b(?:FILE|AUDIOFILE|DATAFILE)\s+")([^"]+)("))");
    QString fixed;
    qsizetype last = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fixed += text.mid(last, m.capturedStart(2) - last);
        fixed +=
            QDir::isAbsolutePath(m.captured(2)) ? m.captured(2) : folder.filePath(m.captured(2));
        last = m.capturedEnd(2);
    }
    fixed += text.mid(last);
    copy.setFileTemplate(QDir::tempPath() + "/melotrix-XXXXXX.toc");
    if (!copy.open()) return false;
    copy.write(fixed.toLocal8Bit());
    return copy.flush();
}

// What libcdio opens for the image at path: the path itself, or the copy of a cdrdao table.
std::optional<QByteArray> LibcdioPath(const QString& path, QTemporaryFile& copy) {
    if (!CdioImageProblem(path).isEmpty()) return std::nullopt;
    if (!EndsWith(path, ".toc")) return QFile::encodeName(path);
    if (!WriteCdrdaoCopy(path, copy)) return std::nullopt;
    return QFile::encodeName(copy.fileName());
}

CdIo_t* OpenLibcdio(const QByteArray& path, bool cdrdao) {
    return cdrdao ? cdio_open_cdrdao(path.constData())
                  : cdio_open(path.constData(), DRIVER_UNKNOWN);
}

// In the child, an assertion of libcdio's ends it: what follows a failed one is undefined.
void ChildLog(cdio_log_level_t level, const char*) {
    if (level == CDIO_LOG_ASSERT) _exit(ExitAsserted);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads size bytes within waitMs (the parent's limit on the child); -1 waits as long as it takes
// (the child waiting for its next request).
bool ReadTimed(int fd, void* data, std::size_t size, int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs < 0 ? -1 : int(std::max<qint64>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

// The address space the child may use: what it shares with the parent and a gigabyte more,
// so libcdio's request for a length read from the file fails instead of filling the machine.
void LimitMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return; // the sanitizer's shadow memory is not ours to bound
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0) return;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + ChildMemory;
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
}

struct Request {
    std::int32_t lsn;
};
struct TocReply {
    std::int32_t tracks; // -1: no disc
    std::int32_t base;
    std::int32_t leadout;
    std::int32_t starts[MaxTracks];
    std::uint8_t audio[MaxTracks];
};

// The child: parses the image, answers its table, then one sector per request until the
// parent hangs up. Only libcdio and the C library run here (the parent has threads).
[[noreturn]] void ServeImage(int fd, const QByteArray& path, bool cdrdao) {
    // A crash here is the answer, not a fault to report: it dies quietly, leaving no core
    // (and, in a sanitizer's build, no report of the parent's).
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::signal(fault, SIG_DFL);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGPIPE, SIG_IGN);
    LimitMemory();
    cdio_log_set_handler(ChildLog);
    CdIo_t* cdio = OpenLibcdio(path, cdrdao);
    TocReply reply{};
    reply.tracks = -1;
    if (const std::optional<CdToc> toc = cdio ? CdioTableOfContents(cdio) : std::nullopt) {
        reply.tracks = toc->tracks();
        reply.base = toc->base;
        reply.leadout = toc->leadout;
        for (int t = 0; t < toc->tracks(); ++t) {
            reply.starts[t] = toc->starts[std::size_t(t)];
            reply.audio[t] = toc->audio[std::size_t(t)];
        }
    }
    if (!WriteAll(fd, &reply, sizeof reply) || reply.tracks < 0) _exit(0);
    char sector[CdSectorBytes + 1];
    for (Request r; ReadTimed(fd, &r, sizeof r, -1);) {
        const bool ok = cdio_read_audio_sectors(cdio, sector + 1, r.lsn, 1) == DRIVER_OP_SUCCESS;
        sector[0] = ok ? 1 : 0;
        if (!WriteAll(fd, sector, ok ? sizeof sector : 1)) break;
    }
    _exit(0);
}

class ChildImageReader final : public CdImageReader {
public:
    ~ChildImageReader() override { end(); }

    std::optional<CdToc> load(const QString& path) override {
        end();
        QTemporaryFile copy;
        const std::optional<QByteArray> target = LibcdioPath(path, copy);
        if (!target) return std::nullopt;
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::nullopt;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ServeImage(fds[1], *target, EndsWith(path, ".toc"));
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return std::nullopt;
        }
        child_ = pid;
        fd_ = fds[0];
        TocReply reply{};
        if (!ReadTimed(fd_, &reply, sizeof reply, LoadWaitMs) || reply.tracks <= 0 ||
            reply.tracks > MaxTracks) {
            end();
            return std::nullopt;
        }
        CdToc toc;
        toc.base = reply.base;
        toc.leadout = reply.leadout;
        for (int t = 0; t < reply.tracks; ++t) {
            toc.starts.push_back(reply.starts[t]);
            toc.audio.push_back(reply.audio[t] != 0);
        }
        base_ = toc.base;
        return toc;
    }

    bool read(int frame, int count, char* out) override {
        for (int i = 0; i < count; ++i)
            if (!readSector(base_ + frame + i, out + std::ptrdiff_t(i) * CdSectorBytes))
                return false;
        return true;
    }

private:
    bool readSector(int lsn, char* out) {
        if (fd_ < 0) return false;
        const Request r{lsn};
        char ok = 0;
        if (!WriteAll(fd_, &r, sizeof r) || !ReadTimed(fd_, &ok, 1, ReadWaitMs)) {
            end(); // crashed or stuck: the image is gone
            return false;
        }
        if (!ok) return false;
        if (!ReadTimed(fd_, out, CdSectorBytes, ReadWaitMs)) {
            end();
            return false;
        }
        return true;
    }

    void end() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        child_ = -1;
    }

    pid_t child_ = -1;
    int fd_ = -1;
    int base_ = 0;
};

} // namespace

QString CdioImageProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (!info.isFile()) return QStringLiteral("the name is not a file");
    if ((EndsWith(path, ".cue") || EndsWith(path, ".toc")) && info.size() > MaxTableBytes)
        return QStringLiteral("the file is too large for a disc's table");
    return {};
}

std::optional<CdToc> CdioTableOfContents(CdIo_t* cdio) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        count > MaxTracks)
        return std::nullopt;
    const lsn_t base = cdio_get_track_lsn(cdio, first);
    const lsn_t leadout = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (base == CDIO_INVALID_LSN || leadout == CDIO_INVALID_LSN) return std::nullopt;
    const auto within = [base](lsn_t lsn) {
        const qint64 frame = qint64(lsn) - base;
        return frame >= 0 && frame < MaxDiscFrames;
    };
    if (!within(leadout)) return std::nullopt;
    CdToc toc;
    toc.base = base;
    for (int t = first; t < first + count; ++t) {
        const lsn_t lsn = cdio_get_track_lsn(cdio, track_t(t));
        if (lsn == CDIO_INVALID_LSN || !within(lsn)) return std::nullopt;
        toc.starts.push_back(int(qint64(lsn) - base));
        toc.audio.push_back(cdio_get_track_format(cdio, track_t(t)) == TRACK_FORMAT_AUDIO);
    }
    toc.leadout = int(qint64(leadout) - base);
    // A cut-off image ends before some of its tracks begin: such a disc is unreadable.
    for (int t = 1; t <= toc.tracks(); ++t)
        if (toc.length(t) <= 0) return std::nullopt;
    return toc;
}

CdIo_t* OpenCdioImage(const QByteArray& path) {
    QTemporaryFile copy;
    const QString name = QFile::decodeName(path);
    const std::optional<QByteArray> target = LibcdioPath(name, copy);
    return target ? OpenLibcdio(*target, EndsWith(name, ".toc")) : nullptr;
}

std::unique_ptr<CdImageReader> CreateCdioImageReader() {
    return std::make_unique<ChildImageReader>();
}

} // namespace platform
