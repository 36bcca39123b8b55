#pragma once
// The keyboard instrument's state: the output state of the MIDI layer, the device and channel
// lists with their tick marks, the keys down and the control's own items. One instance, owned
// by the KeyboardInstrument; the menus and the key view only read it.

#include "widgets/SystemColors.h"

#include <QString>
#include <array>
#include <cstdint>

// One entry of the device list: its caption and whether it is shown and enabled.
struct DeviceEntry {
    QString caption;
    bool shown = false;
    bool enabled = true;
};

class KeyboardState {
public:
    static constexpr int DeviceEntries = 11; // the mapper and ten system devices
    static constexpr int Channels = 16;
    static constexpr int KeyCount = 49;

    // Output state
    std::int32_t DeviceId = 0;     // -1 the MIDI mapper, 0..n-1 the system ports
    bool deviceOpen = false;       // stands for MidiOutHandle being a live handle
    bool DeviceError = false;      // the last open failed
    std::int16_t ChannelIndex = 0; // 0..15
    std::int16_t BaseNote = 60;    // 36, 48, 60, 72, 84
    std::int16_t Volume = 64;      // note-on velocity and key pressure value
    std::int16_t PanValue = 64;
    std::int16_t BendValue = 8192;
    std::array<std::int16_t, Channels> ChannelMusicals{1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                       1, 1, 1, 1, 1, 1, 1}; // channel n at [n-1]
    std::int16_t LastDeviceEntry = 0;

    // The device list (entry 0 the mapper, shown from the start) and the channel list; a tick
    // marks the selected entry. During the demo the channel changes without its tick.
    std::array<DeviceEntry, DeviceEntries> devices{{{QString(), true, true}}};
    std::array<bool, DeviceEntries> deviceTicks{};
    std::array<bool, Channels> channelTicks{};

    // Control state
    QString OctaveName = "BASE";
    QString DeviceName;
    QString MusicalName;
    QString KeyTip;
    std::int16_t SavedChannel = 0;
    std::int16_t ChordMode = 0;
    std::int32_t KeyLayout = 0;
    std::int16_t layoutTick = 0;  // the ticked "Keyboard Layout" entry
    std::int16_t keySetTick = -1; // the ticked "Key Change" entry, none at first
    std::array<std::int16_t, 57> KeyTable{};
    bool PianoOn = false;
    bool DemoPlay = false;
    std::int16_t KeyStyle = 0;
    bool KeyPlaying = true;
    std::int16_t BorderStyle = 0;
    std::uint32_t Backcolor = platform::SysColor::ButtonFace;

    // The down-markers of both key sets (check-box keys, picture keys): each set keeps its own.
    std::array<std::array<bool, KeyCount>, 2> keysDown{};

    std::int16_t& currentMusical() { return ChannelMusicals[ChannelIndex]; }
    std::int16_t currentMusical() const { return ChannelMusicals[ChannelIndex]; }
};
