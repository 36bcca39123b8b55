// A disc image as the CD layer loads it: the first byte picks the kind (.cue, cdrdao's .toc,
// Nero's .nrg), the rest is the file; track.bin (ten sectors) lies beside it for the tables
// to name. By default the layer's own reader runs (libcdio in its child process, so libcdio's
// crashes are refusals); built with MELOTRIX_FUZZ_LIBCDIO, libcdio runs in this process and
// the target looks for those crashes themselves.

#include "FuzzInput.h"
#include "platform/cd/CdioImage.h"

#include <QDir>
#include <QFile>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <vector>

namespace {

void WriteBesideOnce() {
    static const bool written = [] {
        QFile bin(QDir(fuzz::Folder()).filePath("track.bin"));
        return bin.open(QIODevice::WriteOnly) &&
               bin.write(QByteArray(10 * platform::CdSectorBytes, '\x11')) > 0;
    }();
    (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    WriteBesideOnce();
    static const char* const endings[] = {"cue", "toc", "nrg"};
    const QString path =
        fuzz::WriteInput(data + 1, size - 1, QString("input.") + endings[data[0] % 3]);
#ifdef MELOTRIX_FUZZ_LIBCDIO
    static const bool quiet = [] {
        cdio_log_set_handler([](cdio_log_level_t, const char*) {});
        return true;
    }();
    (void)quiet;
    if (CdIo_t* cdio = platform::OpenCdioImage(QFile::encodeName(path))) {
        if (const auto toc = platform::CdioTableOfContents(cdio)) {
            std::vector<char> sector(CDIO_CD_FRAMESIZE_RAW);
            cdio_read_audio_sectors(cdio, sector.data(), toc->base, 1);
        }
        cdio_destroy(cdio);
    }
#else
    const auto reader = platform::CreateCdioImageReader();
    if (const std::optional<platform::CdToc> toc = reader->load(path)) {
        std::vector<char> sectors(std::size_t(2) * platform::CdSectorBytes);
        reader->read(0, std::min(2, toc->length(1)), sectors.data());
    }
#endif
    return 0;
}
