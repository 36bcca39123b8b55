#pragma once
// The keyboard's sound-producing layer: builds every channel message, keeps the device list
// and switches between devices. Decisions of when to send belong to the KeyboardInstrument.

#include "KeyboardState.h"
#include "platform/midi/Midi.h"

#include <cstdint>

namespace platform {
class Alerts;
class MidiOutput;
} // namespace platform
class SentMessageListener;

class modUKlavora {
public:
    static constexpr int DeviceEntries = KeyboardState::DeviceEntries;

    modUKlavora(KeyboardState& state, platform::MidiOutput& midi, platform::Alerts& alerts);

    void SendShortMsg(std::uint32_t message);
    // Every message sent goes to the listener (the recorder) too, but the demo's.
    void setListener(SentMessageListener* listener) { listener_ = listener; }
    void SendNote(std::uint8_t kind, std::int16_t key, std::int16_t data2);
    void SendAllSoundOff();
    void SendPan();
    void SendProgramChange();
    void SendBender(std::int32_t value);
    static void SplitBendValue(std::int32_t value, std::int32_t& low, std::int32_t& high);

    void ListDevices();
    void RelistDevices();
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
    SentMessageListener* listener_ = nullptr;
};
