#pragma once
// The keyboard's sound-producing layer: builds every channel message, keeps the device list
// and switches between devices. Decisions of when to send belong to the KeyboardInstrument.

#include "KeyboardState.h"

#include <cstdint>

namespace platform {
class Alerts;
class MidiOutput;
} // namespace platform
class Recorder;

namespace Midi {
constexpr std::uint8_t NoteOff = 0x80, NoteOn = 0x90, KeyPressure = 0xA0, ControlChange = 0xB0,
                       ProgramChange = 0xC0, PitchBend = 0xE0;

// status + data1 * 256 + data2 * 65536, the status being the kind plus the channel.
constexpr std::uint32_t ShortMessage(std::uint8_t kind, std::int16_t channel, std::int32_t data1,
                                     std::int32_t data2) {
    return std::uint32_t((kind + channel) & 0xFF) | (std::uint32_t(data1 & 0xFF) << 8) |
           (std::uint32_t(data2 & 0xFF) << 16);
}
} // namespace Midi

class modUKlavora {
public:
    static constexpr int DeviceEntries = KeyboardState::DeviceEntries;
    static constexpr const char* MapperCaption = "MIDI MAPPER";

    modUKlavora(KeyboardState& state, platform::MidiOutput& midi, platform::Alerts& alerts);

    void SendShortMsg(std::uint32_t message);
    // Every message sent goes to the recorder too, but the demo's.
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    void SendNote(std::uint8_t kind, std::int16_t key, std::int16_t data2);
    void SendAllSoundOff();
    void SendPan();
    void SendProgramChange();
    void SendBender(std::int32_t value);
    static void SplitBendValue(std::int32_t value, std::int32_t& low, std::int32_t& high);

    void ListDevices();
    void SelectDevice(int entry);
    void FindLastDevice();
    void StepNextDevice();
    void StepPrevDevice();
    void UpdateMusicalName();

private:
    bool Ticked(int entry) const;
    void SelectStep(int entry);

    KeyboardState& s_;
    platform::MidiOutput& midi_;
    platform::Alerts& alerts_;
    Recorder* recorder_ = nullptr;
};
