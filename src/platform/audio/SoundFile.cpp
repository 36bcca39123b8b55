#include "SoundFile.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform {

// The file with some 32-bit header fields replaced, read through libsndfile's virtual I/O.
struct SoundFile::View {
    QFile file;
    qint64 size = 0;
    qint64 at = 0;
    struct Patch {
        qint64 offset;
        std::array<char, 4> bytes;
    };
    std::vector<Patch> patches;

    void patch(qint64 offset, quint32 value, bool bigEndian) {
        Patch p{offset, {}};
        for (int i = 0; i < 4; ++i)
            p.bytes[std::size_t(i)] = char(value >> (8 * (bigEndian ? 3 - i : i)));
        patches.push_back(p);
    }
    qint64 read(char* out, qint64 count) {
        if (!file.seek(at)) return 0;
        const qint64 n = std::max<qint64>(file.read(out, count), 0);
        for (const Patch& p : patches)
            for (int i = 0; i < 4; ++i)
                if (p.offset + i >= at && p.offset + i < at + n)
                    out[p.offset + i - at] = p.bytes[std::size_t(i)];
        at += n;
        return n;
    }
};

namespace {

using View = SoundFile::View;

// What a sound card plays and what a file of sound holds: a header that claims more is a
// crafted one, and the buffers of a read follow from these.
constexpr int MaxRate = 768000;
constexpr int MaxChannels = 256;
// A read decodes at most this many frames at a time, whatever the caller asks for.
constexpr qint64 ReadFrames = 4096;
// libsndfile's frame count of a stream that does not say its length (SF_COUNT_MAX), and
// anything near it: more than a day at the highest rate is no real length.
constexpr qint64 MaxFrames = qint64(MaxRate) * 3600 * 24 * 366;

sf_count_t ViewLength(void* data) {
    return static_cast<View*>(data)->size;
}
sf_count_t ViewSeek(sf_count_t offset, int whence, void* data) {
    auto* v = static_cast<View*>(data);
    const qint64 base = whence == SEEK_CUR ? v->at : whence == SEEK_END ? v->size : 0;
    if (base + offset < 0) return -1;
    v->at = base + offset;
    return v->at;
}
sf_count_t ViewRead(void* out, sf_count_t count, void* data) {
    return static_cast<View*>(data)->read(static_cast<char*>(out), count);
}
sf_count_t ViewWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t ViewTell(void* data) {
    return static_cast<View*>(data)->at;
}

quint32 Get32(const QByteArray& b, qint64 at, bool bigEndian) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = quint32(static_cast<unsigned char>(b[at + (bigEndian ? i : 3 - i)]));
        v = v << 8 | byte;
    }
    return v;
}

bool IsChunkId(const QByteArray& b, qint64 at) {
    for (int i = 0; i < 4; ++i)
        if (b[at + i] < 0x20 || b[at + i] > 0x7e) return false;
    return true;
}

// Reads the RIFF/RIFX chunk headers and makes every size that runs past the end of the file
// (or the data size 0 of a writer that never came back to it) say "to the end". Empty when
// the header is fine as it stands or is for libsndfile to judge; an error when the file ends
// before its sound begins.
QString NormaliseWave(View& view, bool bigEndian) {
    const qint64 size = view.size;
    const quint32 riff = Get32(view.file.peek(12), 4, bigEndian);
    if (riff == 0 || qint64(riff) + 8 > size) view.patch(4, quint32(size - 8), bigEndian);
    qint64 at = 12;
    while (at + 8 <= size) {
        if (!view.file.seek(at)) return QStringLiteral("the file cannot be read");
        const QByteArray head = view.file.read(8);
        if (head.size() < 8 || !IsChunkId(head, 0)) return {}; // libsndfile says what it is
        const qint64 length = Get32(head, 4, bigEndian);
        if (head.startsWith("data")) {
            if (length == 0 || at + 8 + length > size)
                view.patch(at + 4, quint32(size - at - 8), bigEndian);
            return {};
        }
        at += 8 + length + (length & 1);
    }
    return QStringLiteral("the file is truncated");
}

} // namespace

std::unique_ptr<SoundFile> SoundFile::open(const QString& path, QString* error) {
    auto fail = [error](const char* reason) {
        *error = QString::fromUtf8(reason);
        return nullptr;
    };
    const QFileInfo info(path);
    if (!info.exists()) return fail("the file does not exist");
    if (!info.isFile()) return fail("the name is not a file");
    std::unique_ptr<SoundFile> sound(new SoundFile);
    sound->view_ = std::make_unique<View>();
    View& view = *sound->view_;
    view.file.setFileName(path);
    if (!view.file.open(QIODevice::ReadOnly)) return fail("the file cannot be read");
    view.size = view.file.size();
    if (view.size == 0) return fail("the file is empty");
    const QByteArray magic = view.file.peek(12);
    if (magic.size() < 4) return fail("the file is truncated");
    const bool riff = magic.startsWith("RIFF"), rifx = magic.startsWith("RIFX");
    if (magic.startsWith("fLaC")) {
        sound->kind_ = Kind::Flac;
    } else if (!(riff || rifx || magic.startsWith("RF64"))) {
        // Named as a wave sound but another uncompressed format libsndfile reads, whose header
        // says its length (AIFF, AIFF-C, AU): it plays. Others (MP3) may need a whole scan.
        const bool other = magic.startsWith("FORM") || magic.startsWith(".snd");
        if (!other || !sound->decode()) return fail("the file is not a wave sound");
    } else if (magic.size() < 12) {
        return fail("the file is truncated");
    } else if (magic.mid(8, 4) != "WAVE") {
        return fail("the file is not a wave sound");
    } else if (riff || rifx) {
        // RF64 gives its sizes in a chunk of their own; libsndfile reads it as it stands.
        const QString cut = NormaliseWave(view, rifx);
        if (!cut.isEmpty()) {
            *error = cut;
            return nullptr;
        }
    }
    if (!sound->file_ && !sound->decode()) {
        *error = QStringLiteral("the file does not decode (%1)")
                     .arg(QString::fromUtf8(sf_strerror(nullptr)));
        return nullptr;
    }
    if (sound->rate_ <= 0 || sound->channels_ <= 0)
        return fail("the file does not decode (no sample rate or channels)");
    if (sound->rate_ > MaxRate) {
        *error =
            QStringLiteral("the file does not decode (a sample rate of %1 Hz)").arg(sound->rate_);
        return nullptr;
    }
    if (sound->channels_ > MaxChannels) {
        *error = QStringLiteral("the file does not decode (%1 channels)").arg(sound->channels_);
        return nullptr;
    }
    if (sound->frames_ < 0 || sound->frames_ > MaxFrames) sound->frames_ = -1;
    return sound;
}

bool SoundFile::measure() {
    if (frames_ >= 0) return true;
    std::vector<float> skipped(std::size_t(ReadFrames * channels_));
    qint64 count = 0;
    for (sf_count_t got; (got = sf_readf_float(file_, skipped.data(), ReadFrames)) > 0;) {
        count += got;
        if (count > MaxFrames) return false;
    }
    if (!decode()) return false;
    frames_ = count;
    return true;
}

SoundFile::~SoundFile() {
    if (file_) sf_close(file_);
}

// Opens (or opens again) the decoder at the file's start.
bool SoundFile::decode() {
    if (file_) sf_close(file_);
    view_->at = 0;
    at_ = 0;
    SF_VIRTUAL_IO io{ViewLength, ViewSeek, ViewRead, ViewWrite, ViewTell};
    SF_INFO format{};
    file_ = sf_open_virtual(&io, SFM_READ, &format, view_.get());
    if (!file_) return false;
    rate_ = format.samplerate;
    channels_ = format.channels;
    frames_ = format.frames;
    return true;
}

bool SoundFile::seek(qint64 frame) {
    if (frame == at_) return true;
    if (sf_seek(file_, frame, SEEK_SET) == frame) {
        at_ = frame;
        return true;
    }
    if (frame < at_ && !decode()) return false;
    std::vector<float> skipped(std::size_t(ReadFrames * channels_));
    while (at_ < frame) {
        const sf_count_t got =
            sf_readf_float(file_, skipped.data(), std::min<qint64>(ReadFrames, frame - at_));
        if (got <= 0) return false;
        at_ += got;
    }
    return true;
}

template <typename T, typename Read> qint64 SoundFile::stereo(T* out, qint64 frames, Read read) {
    qint64 done = 0;
    while (done < frames) {
        const qint64 got = stereoPart(out + 2 * done, std::min(frames - done, ReadFrames), read);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

template <typename T, typename Read>
qint64 SoundFile::stereoPart(T* out, qint64 frames, Read read) {
    if (channels_ == 2) {
        const qint64 got = std::max<qint64>(read(out, frames), 0);
        at_ += got;
        return got;
    }
    std::vector<T>* buffer = nullptr;
    if constexpr (std::is_same_v<T, float>)
        buffer = &floats_;
    else
        buffer = &shorts_;
    std::vector<T>& scratch = *buffer;
    scratch.resize(std::size_t(frames * channels_));
    const qint64 got = std::max<qint64>(read(scratch.data(), frames), 0);
    at_ += got;
    for (qint64 i = 0; i < got; ++i) {
        const T* frame = scratch.data() + i * channels_;
        out[2 * i] = frame[0];
        out[2 * i + 1] = frame[channels_ == 1 ? 0 : 1];
    }
    return got;
}

qint64 SoundFile::readStereo(float* out, qint64 frames) {
    return stereo(out, frames,
                  [this](float* to, qint64 n) { return sf_readf_float(file_, to, n); });
}

qint64 SoundFile::readStereo(std::int16_t* out, qint64 frames) {
    return stereo(out, frames,
                  [this](std::int16_t* to, qint64 n) { return sf_readf_short(file_, to, n); });
}

} // namespace platform
