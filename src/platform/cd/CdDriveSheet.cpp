#include "CdDriveSheet.h"

#include "CdDriveCdio.h"
#include "DiscRateSound.h"
#include "platform/audio/SoundFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace platform {

namespace {

constexpr qint64 SheetLimit = 1 << 20; // a sheet is text of a few kilobytes
// The longest album a sheet may make, in frames (100 hours): every time of a sheet and every
// place on its disc lies below it, so the table of contents counts in int.
constexpr qint64 MaxDiscFrames = qint64(100) * 3600 * CdFramesPerSecond;
constexpr std::size_t MaxTracks = 99; // as on a disc

// One line of a sheet: its keyword in upper case and its words, quotes taken off.
struct Line {
    QString keyword;
    QStringList words;
};

QList<Line> ParseSheet(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    static const QRegularExpression word(R"RE("([^"]*)"|(\S+))RE");
    QList<Line> lines;
    for (const QString& raw : text.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts)) {
        Line line;
        for (auto it = word.globalMatch(raw); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString w = m.hasCaptured(1) ? m.captured(1) : m.captured(2);
            if (line.keyword.isEmpty())
                line.keyword = w.toUpper();
            else
                line.words << w;
        }
        if (!line.keyword.isEmpty()) lines << line;
    }
    return lines;
}

// Only a regular file is read: a FIFO would block, a device would never end.
QByteArray ReadSheet(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(SheetLimit);
}

bool IsBinaryType(const QString& type) {
    return type.compare("BINARY", Qt::CaseInsensitive) == 0 ||
           type.compare("MOTOROLA", Qt::CaseInsensitive) == 0;
}

// "mm:ss:ff" in frames; -1 when malformed or past the longest disc.
qint64 Frames(const QString& msf) {
    const QStringList parts = msf.split(':');
    if (parts.size() != 3) return -1;
    bool ok[3];
    const qint64 m = parts[0].toLongLong(&ok[0]);
    const int s = parts[1].toInt(&ok[1]), f = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || m < 0 || m > MaxDiscFrames || s < 0 || s > 59 || f < 0 ||
        f >= CdFramesPerSecond)
        return -1;
    const qint64 frames = (m * 60 + s) * CdFramesPerSecond + f;
    return frames < MaxDiscFrames ? frames : -1;
}

// A file the sheet names: relative names from the sheet's folder. Rips converted after the
// sheet was written keep its name with another ending: the same name as .flac or .wav.
QString FindFile(const QDir& folder, QString name) {
    name.replace('\\', '/');
    const QString path = folder.filePath(name);
    if (QFileInfo(path).isFile()) return path;
    const QFileInfo info(path);
    for (const char* ending : {".flac", ".wav", ".FLAC", ".WAV"}) {
        const QString other = info.dir().filePath(info.completeBaseName() + ending);
        if (QFileInfo(other).isFile()) return other;
    }
    return path;
}

class SheetReader final : public CdImageReader {
public:
    std::optional<CdToc> load(const QString& path) override {
        files_.clear();
        pieces_.clear();
        opened_.clear();
        const QList<Line> lines = ParseSheet(ReadSheet(path));
        const QDir folder = QFileInfo(path).absoluteDir();
        Layout layout;
        for (const Line& line : lines) {
            if (!take(line, folder, layout) || !layout.fits()) return {};
        }
        // A track's INDEX 00 may close one file and its INDEX 01 open the next.
        if (!endFile(layout) || !layout.fits() || layout.starts.empty() ||
            (layout.inTrack && !layout.hasStart))
            return {};
        CdToc toc;
        toc.base = int(layout.starts.front());
        for (std::size_t t = 0; t < layout.starts.size(); ++t) {
            toc.starts.push_back(int(layout.starts[t] - toc.base));
            toc.audio.push_back(layout.audio[t]);
        }
        toc.leadout = int(layout.disc - toc.base);
        for (int t = 1; t <= toc.tracks(); ++t)
            if (toc.length(t) <= 0) return {};
        base_ = toc.base;
        return toc;
    }

    bool read(int frame, int count, char* out) override {
        for (int i = 0; i < count; ++i)
            if (!readSector(qint64(base_) + frame + i, out + std::ptrdiff_t(i) * CdSectorBytes))
                return false;
        return true;
    }

private:
    // A stretch of the disc: sectors of a file from fileSector on, or silence (file < 0).
    struct Piece {
        qint64 discStart;
        qint64 length;
        int file;
        qint64 fileSector;
    };
    struct Source {
        std::unique_ptr<DiscRateSound> sound;
        qint64 nextSample = 0; // where the decoder stands
        qint64 sectors = 0;    // what the file holds
    };
    // The sheet read so far. Every step adds less than MaxDiscFrames, and fits() stops the
    // reading once a place passes it.
    struct Layout {
        qint64 disc = 0;        // the disc's end so far
        int file = -1;          // the open FILE, or none
        qint64 fileBase = 0;    // the disc sector of the file's first sector
        qint64 fileSectors = 0; // what the file holds
        qint64 cursor = 0;      // the file sector where the next piece begins
        qint64 shift = 0;       // silence put into the file so far
        qint64 lastIndex = 0;   // the file's last INDEX
        qint64 pregap = 0;      // PREGAP of the track being read
        qint64 postgap = 0;     // POSTGAP of the track before
        bool inTrack = false;
        bool hasStart = false; // the track being read has its INDEX 01
        std::vector<qint64> starts;
        std::vector<bool> audio;

        bool fits() const {
            return disc < MaxDiscFrames && fileBase + lastIndex + shift < MaxDiscFrames;
        }
    };

    bool take(const Line& line, const QDir& folder, Layout& l) {
        const QString& k = line.keyword;
        if (k == "FILE") {
            if (line.words.size() < 2 || IsBinaryType(line.words.last())) return false;
            if (!endFile(l)) return false;
            return openFile(FindFile(folder, line.words.first()), l);
        }
        if (k == "TRACK") {
            if (l.file < 0 || line.words.size() < 2 || (l.inTrack && !l.hasStart) ||
                l.audio.size() >= MaxTracks)
                return false;
            l.inTrack = true;
            l.hasStart = false;
            l.audio.push_back(line.words[1].compare("AUDIO", Qt::CaseInsensitive) == 0);
            return true;
        }
        if (k == "INDEX") {
            if (!l.inTrack || line.words.size() < 2) return false;
            bool ok = false;
            const int number = line.words[0].toInt(&ok);
            const qint64 at = Frames(line.words[1]);
            if (!ok || at < 0 || at < l.lastIndex) return false;
            if (const qint64 gap = std::exchange(l.postgap, 0); gap > 0) silence(at, gap, l);
            // A track's second INDEX 01 is an index like its others.
            if (number == 1 && !l.hasStart) {
                if (l.pregap > 0) silence(at, std::exchange(l.pregap, 0), l);
                l.starts.push_back(l.fileBase + at + l.shift);
                l.hasStart = true;
            }
            l.lastIndex = at;
            return true;
        }
        if (k == "PREGAP" || k == "POSTGAP") {
            const qint64 gap = line.words.isEmpty() ? -1 : Frames(line.words[0]);
            if (!l.inTrack || gap < 0) return false;
            (k == "PREGAP" ? l.pregap : l.postgap) = gap;
            return true;
        }
        return true; // REM, TITLE, PERFORMER, FLAGS, ISRC...: nothing the player needs
    }

    // A file the sheet names again is the one already open: one decoder per distinct file.
    bool openFile(const QString& path, Layout& l) {
        const QString key = QFileInfo(path).canonicalFilePath();
        int index = opened_.value(key, -1);
        if (index < 0) {
            QString error;
            std::unique_ptr<SoundFile> sound = SoundFile::open(path, &error);
            // A stream that does not say its length is decoded to its end once (this runs on
            // the CD layer's thread).
            if (!sound || !sound->measure()) return false;
            // Other rates than the disc's are resampled to it.
            auto disc = std::make_unique<DiscRateSound>(std::move(sound));
            if (!disc->valid()) return false;
            const qint64 sectors = (disc->frames() + CdSamplesPerFrame - 1) / CdSamplesPerFrame;
            if (sectors >= MaxDiscFrames) return false;
            index = int(files_.size());
            files_.push_back({std::move(disc), 0, sectors});
            if (!key.isEmpty()) opened_.insert(key, index);
        }
        l.file = index;
        l.fileBase = l.disc;
        l.fileSectors = files_[std::size_t(index)].sectors;
        l.cursor = l.shift = l.lastIndex = 0;
        return true;
    }

    // The rest of the open file, and a track's POSTGAP at its end. A sheet whose INDEX lies
    // past its file's end still gives its tracks: the sectors missing play as silence.
    bool endFile(Layout& l) {
        if (l.file < 0) return true;
        const qint64 end = std::max(l.fileSectors, l.lastIndex + 1);
        piece(end, l);
        l.disc = l.fileBase + end + l.shift;
        if (l.postgap > 0) {
            pieces_.push_back({l.disc, l.postgap, -1, 0});
            l.disc += std::exchange(l.postgap, 0);
        }
        l.file = -1;
        return true;
    }

    void piece(qint64 until, Layout& l) {
        if (until > l.cursor)
            pieces_.push_back(
                {l.fileBase + l.cursor + l.shift, until - l.cursor, l.file, l.cursor});
        l.cursor = until;
    }
    void silence(qint64 at, qint64 length, Layout& l) {
        piece(at, l);
        pieces_.push_back({l.fileBase + at + l.shift, length, -1, 0});
        l.shift += length;
    }

    bool readSector(qint64 sector, char* out) {
        const auto next =
            std::upper_bound(pieces_.begin(), pieces_.end(), sector,
                             [](qint64 s, const Piece& p) { return s < p.discStart; });
        std::memset(out, 0, CdSectorBytes);
        if (next == pieces_.begin()) return true;
        const Piece& p = *(next - 1);
        if (p.file < 0 || sector >= p.discStart + p.length) return true;
        Source& source = files_[std::size_t(p.file)];
        const qint64 sample = (p.fileSector + sector - p.discStart) * CdSamplesPerFrame;
        if (sample >= source.sound->frames()) return true;
        if (source.nextSample != sample && !source.sound->seek(sample)) return false;
        const qint64 got =
            source.sound->read(reinterpret_cast<std::int16_t*>(out), CdSamplesPerFrame);
        source.nextSample = sample + got;
        return got > 0;
    }

    std::vector<Source> files_;
    QHash<QString, int> opened_; // the files_ index of each file by its canonical path
    std::vector<Piece> pieces_;  // in disc order
    int base_ = 0;
};

} // namespace

bool CdSheetAvailable(const CdConfig& config) {
    if (!config.device.endsWith(".cue", Qt::CaseInsensitive)) return false;
    bool any = false;
    for (const Line& line : ParseSheet(ReadSheet(config.device))) {
        if (line.keyword != "FILE" || line.words.size() < 2) continue;
        if (IsBinaryType(line.words.last())) return false;
        any = true;
    }
    return any;
}

std::unique_ptr<CdDrive> CreateCdSheetDrive(const CdConfig& config) {
    return CreateCdReaderDrive(config, CreateCdSheetReader);
}

std::unique_ptr<CdImageReader> CreateCdSheetReader() {
    return std::make_unique<SheetReader>();
}

} // namespace platform
