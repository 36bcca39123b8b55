// A cue sheet of sound files through the reader the CD layer plays albums from: its table of
// contents, then a few sectors of each track. The sheet may name a.wav and b.flac, which lie
// beside it (a second each, 44.1 kHz stereo).

#include "FuzzInput.h"
#include "platform/cd/CdDriveSheet.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <vector>

namespace {

void WriteBesideOnce() {
    static const bool written = [] {
        QFile wave(QDir(fuzz::Folder()).filePath("a.wav"));
        if (!wave.open(QIODevice::WriteOnly)) return false;
        const quint32 frames = 44100, bytes = frames * 4;
        auto u32 = [&](quint32 v) { wave.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](quint16 v) { wave.write(reinterpret_cast<const char*>(&v), 2); };
        wave.write("RIFF");
        u32(36 + bytes);
        wave.write("WAVEfmt ");
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        u32(44100 * 4);
        u16(4);
        u16(16);
        wave.write("data");
        u32(bytes);
        for (quint32 i = 0; i < frames; ++i) {
            const auto s = qint16(8000 * std::sin(i * 0.06));
            u16(quint16(s));
            u16(quint16(s));
        }
        wave.close();
        // The same sound as FLAC is the sound file target's work; here a name that is none.
        QFile other(QDir(fuzz::Folder()).filePath("b.flac"));
        return other.open(QIODevice::WriteOnly) && other.write("fLaC") == 4;
    }();
    (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteBesideOnce();
    const QString path = fuzz::WriteInput(data, size, "input.cue");
    const auto reader = platform::CreateCdSheetReader();
    const std::optional<platform::CdToc> toc = reader->load(path);
    if (!toc) return 0;
    std::vector<char> sectors(std::size_t(4) * platform::CdSectorBytes);
    for (int t = 1; t <= std::min(toc->tracks(), 8); ++t) {
        const int start = toc->starts[std::size_t(t - 1)];
        reader->read(start, std::min(4, toc->length(t)), sectors.data());
    }
    if (toc->leadout > 0) reader->read(toc->leadout - 1, 1, sectors.data());
    return 0;
}
