// A sound file through libsndfile as the wave player and the album sheets read it: opened,
// measured when it does not say its length, read in stereo in both sample types, moved in.

#include "FuzzInput.h"
#include "platform/audio/SoundFile.h"

#include <vector>

namespace {

// What one input may decode: more only slows the search.
constexpr qint64 MaxFrames = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString error;
    const auto sound = platform::SoundFile::open(fuzz::WriteInput(data, size, "input.wav"), &error);
    if (!sound) return 0;
    std::vector<float> floats(2 * 4096);
    std::vector<std::int16_t> shorts(2 * 1000);
    qint64 read = 0;
    for (qint64 got; read < MaxFrames && (got = sound->readStereo(floats.data(), 4096)) > 0;)
        read += got;
    sound->seek(sound->frames() > 0 ? sound->frames() / 2 : 0);
    sound->readStereo(shorts.data(), 1000);
    sound->seek(0);
    sound->readStereo(shorts.data(), 1000);
    return 0;
}
