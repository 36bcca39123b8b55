/*
 * Converts between the program's volume steps and the 32-bit word of platform::AudioVolume, which
 * holds the left level in its low 16 bits and the right in its high ones. Both directions scale by
 * 65535 / 12 and round, so a step 0..12 survives the way there and back.
 */
#include "modUAudioVolume.h"

#include "platform/audio/AudioVolume.h"

#include <cmath>

namespace modUAudioVolume {

namespace {
// Halves go to the even neighbour (the default rounding mode).
std::int32_t RoundEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}
} // namespace

std::int32_t UnsignedLevel(std::int16_t word) {
    return word < 0 ? word + 65536 : word;
}

std::int16_t SignedLevel(std::int32_t level) {
    if (level < 0 || level > 65535) return 0;
    return static_cast<std::int16_t>(level > 32767 ? level - 65536 : level);
}

void SetAudioVolume(platform::AudioVolume& volume, std::int32_t left, std::int32_t right,
                    std::int32_t kind) {
    if (kind < 1 || kind > 3) return;
    // Step 6 gives 32767.5, rounded to 32768 and held as -32768; step 13 gives 70994, out of
    // range, and so 0.
    const auto level = [](std::int32_t v) {
        return SignedLevel(RoundEven(static_cast<double>(v * 65535) / 12.0));
    };
    // Without the uint16_t casts a negative left level would fill the right side's bits with ones.
    const std::uint32_t word =
        std::uint16_t(level(left)) | (std::uint32_t(std::uint16_t(level(right))) << 16);
    volume.setVolume(kind, word);
}

void GetAudioVolume(platform::AudioVolume& volume, std::int32_t& left, std::int32_t& right,
                    std::int32_t kind) {
    std::uint32_t word = 0;
    if (kind >= 1 && kind <= 3) volume.getVolume(kind, word);
    const auto step = [](std::uint16_t half) {
        return RoundEven(12.0 * UnsignedLevel(static_cast<std::int16_t>(half)) / 65535.0);
    };
    left = step(static_cast<std::uint16_t>(word & 0xFFFF));
    right = step(static_cast<std::uint16_t>(word >> 16));
}

} // namespace modUAudioVolume
