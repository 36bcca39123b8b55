#pragma once
// The keyboard instrument's state: the output state of the MIDI layer and the control's own
// items. One instance, owned by the Klavora control and handed to its modules.

#include <QString>
#include <array>
#include <cstdint>

class KeyboardState {
public:
    // Output state
    std::int32_t DeviceId = 0;       // -1 the MIDI mapper, 0..n-1 the system ports
    bool DeviceOpen = false;         // stands for MidiOutHandle being a live handle
    bool DeviceError = false;        // the last open failed
    std::int16_t ChannelIndex = 0;   // 0..15
    std::int16_t BaseNote = 60;      // 36, 48, 60, 72, 84
    std::int16_t Volume = 64;        // note-on velocity and key pressure value
    std::int16_t PanValue = 64;
    std::int16_t BendValue = 8192;
    std::array<std::int16_t, 16> ChannelMusicals{1, 1, 1, 1, 1, 1, 1, 1,
                                                 1, 1, 1, 1, 1, 1, 1, 1}; // channel n at [n-1]
    std::int16_t LastDeviceEntry = 0;

    // Control state
    QString OctaveName = "BASE";
    QString DeviceName;
    QString MusicalName;
    QString KeyTip;
    std::int16_t SavedChannel = 0;
    std::int16_t ChordMode = 0;
    std::int32_t KeyLayout = 0;
    std::array<std::int16_t, 57> KeyTable{};
    bool PianoOn = false;
    bool DemoPlay = false;
    std::int16_t KeyStyle = 0;
    bool KeyPlaying = true;
    std::int16_t BorderStyle = 0;
    std::uint32_t Backcolor = 0x8000000F;

    std::int16_t& currentMusical() { return ChannelMusicals[ChannelIndex]; }
};
