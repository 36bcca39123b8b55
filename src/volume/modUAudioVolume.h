#pragma once
// Output volumes on the program's scale of 13 steps (0..12) per side, over the system's
// 16-bit levels.

#include <cstdint>

namespace platform {
class AudioVolume;
}

namespace modUAudioVolume {

// Sets both sides of the device of the kind (1 wave, 2 MIDI, 3 auxiliary).
void SetAudioVolume(platform::AudioVolume& volume, std::int32_t left, std::int32_t right,
                    std::int32_t kind);
// Reads both sides as program volumes; 0 and 0 when the kind has no device.
void GetAudioVolume(platform::AudioVolume& volume, std::int32_t& left, std::int32_t& right,
                    std::int32_t kind);

// The unsigned value (0..65535) of a signed 16-bit word.
std::int32_t UnsignedLevel(std::int16_t word);
// The signed 16-bit word with the same 16 bits as a level 0..65535; any other value gives 0.
std::int16_t SignedLevel(std::int32_t level);

} // namespace modUAudioVolume
