#pragma once
// The MIDI words the program speaks in, named once: message kinds and the short message, the
// drum channel, the instrument numbers with the drum set, and the MIDI mapper.

#include <cstdint>

namespace Midi {

constexpr std::uint8_t NoteOff = 0x80, NoteOn = 0x90, KeyPressure = 0xA0, ControlChange = 0xB0,
                       ProgramChange = 0xC0, PitchBend = 0xE0;

// status + data1 * 256 + data2 * 65536, the status being the kind plus the channel.
constexpr std::uint32_t ShortMessage(std::uint8_t kind, std::int16_t channel, std::int32_t data1,
                                     std::int32_t data2) {
    return std::uint32_t((kind + channel) & 0xFF) | (std::uint32_t(data1 & 0xFF) << 8) |
           (std::uint32_t(data2 & 0xFF) << 16);
}

// Channel 10, as the user counts channels (1..16), is the drum channel; MIDI's index is 9.
constexpr int DrumChannel = 10;
constexpr int DrumChannelIndex = DrumChannel - 1;

// Instrument numbers 1..128 are the General MIDI programs, sent as program n - 1; 129 stands
// for the drum set of the drum channel and is never sent. The selector lists all 129, so the
// drum set is its entry DrumSetIndex.
constexpr int ProgramCount = 128;
constexpr int DrumSetMusical = ProgramCount + 1;
constexpr int DrumSetIndex = DrumSetMusical - 1;

// Device -1 is the MIDI mapper, listed and shown under this caption.
constexpr int MapperDevice = -1;
constexpr const char* MapperCaption = "MIDI MAPPER";

} // namespace Midi
