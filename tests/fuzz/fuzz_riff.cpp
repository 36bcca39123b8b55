// The RIFF header of an AVI video or a wave sound, as the Qt media device reads it before
// handing the file to the decoder. The first byte picks the kind and how long the file claims
// to be beside what is read of it.

#include "FuzzInput.h"
#include "platform/media/QtMediaDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray head(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qint64 fileSize = data[0] & 1 ? head.size() : qint64(head.size()) << (data[0] >> 2) % 32;
    platform::ReadRiffHeader(head, fileSize, data[0] & 2 ? "WAVE" : "AVI ");
    return 0;
}
