#include "modUKlavora.h"

#include <algorithm>

#include "KeySlots.h"
#include "MusicalNames.h"
#include "SentMessageListener.h"
#include "platform/desktop/Alerts.h"
#include "platform/midi/MidiOutput.h"

modUKlavora::modUKlavora(KeyboardState& state, platform::MidiOutput& midi, platform::Alerts& alerts)
    : s_(state), midi_(midi), alerts_(alerts) {}

void modUKlavora::SendShortMsg(std::uint32_t message) {
    // A device that failed or went away takes nothing: no note waits for it to return.
    if (s_.DeviceError) return;
    midi_.shortMsg(message);
    if (listener_ && !s_.DemoPlay) listener_->sent(message);
}

void modUKlavora::SendNote(std::uint8_t kind, std::int16_t key, std::int16_t data2) {
    SendShortMsg(
        Midi::ShortMessage(kind, s_.ChannelIndex, KeySlots::NoteOfKey(key, s_.BaseNote), data2));
}

void modUKlavora::SendAllSoundOff() {
    SendShortMsg(Midi::ShortMessage(Midi::ControlChange, s_.ChannelIndex, 120, 127));
}

void modUKlavora::SendPan() {
    SendShortMsg(Midi::ShortMessage(Midi::ControlChange, s_.ChannelIndex, 10, s_.PanValue));
}

void modUKlavora::SendProgramChange() {
    const std::int16_t number = s_.currentMusical();
    // The drum set is not a program; nothing else is valid MIDI data.
    if (number < 1 || number > Midi::ProgramCount) return;
    SendShortMsg(Midi::ShortMessage(Midi::ProgramChange, s_.ChannelIndex, number - 1, 0));
}

void modUKlavora::SplitBendValue(std::int32_t value, std::int32_t& low, std::int32_t& high) {
    low = value & 0x7F;
    high = (value & 0x7F80) / 128;
}

void modUKlavora::SendBender(std::int32_t value) {
    std::int32_t low = 0, high = 0;
    SplitBendValue(value, low, high);
    SendShortMsg(Midi::ShortMessage(Midi::PitchBend, s_.ChannelIndex, low, high));
}

void modUKlavora::ListDevices() {
    s_.devices[0] = {Midi::MapperCaption, true, true};
    // Linux systems often have more than ten ports: the first ten are listed.
    const int n = std::min(midi_.deviceCount(), DeviceEntries - 1);
    for (int d = 0; d < DeviceEntries - 1; ++d) {
        const bool present = d < n;
        s_.devices[d + 1] = {present ? midi_.deviceName(d) : QString(), present, present};
    }
    FindLastDevice();
}

// Ports come and go: the list is read again, the chosen device keeping its tick where it is
// listed now (or on the last entry, when it is listed no more and its place is gone).
void modUKlavora::RelistDevices() {
    const int chosen = s_.DeviceId + 1;
    const QString caption = chosen > 0 && chosen < DeviceEntries ? s_.devices[chosen].caption : "";
    ListDevices();
    int now = chosen;
    for (int i = 1; i < DeviceEntries && !caption.isEmpty(); ++i)
        if (s_.devices[i].caption == caption) now = i;
    now = std::min<int>(now, s_.LastDeviceEntry);
    if (now == chosen || chosen < 0 || chosen >= DeviceEntries) return;
    s_.deviceTicks[chosen] = false;
    s_.deviceTicks[now] = true;
    s_.DeviceId = static_cast<std::int16_t>(now - 1);
}

void modUKlavora::FindLastDevice() {
    s_.LastDeviceEntry = 0;
    for (int i = 0; i < DeviceEntries; ++i)
        if (s_.devices[i].shown) s_.LastDeviceEntry = static_cast<std::int16_t>(i);
}

void modUKlavora::SelectDevice(int entry) {
    if (entry < 0 || entry >= DeviceEntries) return;
    if (s_.DeviceId + 1 >= 0 && s_.DeviceId + 1 < DeviceEntries)
        s_.deviceTicks[s_.DeviceId + 1] = false;
    s_.deviceTicks[entry] = true;
    s_.DeviceId = entry - 1;
    midi_.close();
    s_.deviceOpen = midi_.open(s_.DeviceId);
    s_.DeviceError = !s_.deviceOpen;
    if (s_.DeviceError)
        alerts_.message("Couldn't open midi out, Do you change device.", "Melotrix",
                        platform::AlertIcon::Information);
}

bool modUKlavora::Ticked(int entry) const {
    return s_.deviceTicks[entry];
}

void modUKlavora::SelectStep(int entry) {
    SelectDevice(entry);
    s_.DeviceName = s_.devices[entry].caption;
    SendProgramChange();
}

// The end test runs before every pass, so a step onto the last entry beeps when a pass is
// still to come; that is the keyboard's long-standing feel and is kept.
void modUKlavora::StepNextDevice() {
    RelistDevices();
    for (int i = s_.LastDeviceEntry; i >= 0; --i) {
        if (Ticked(s_.LastDeviceEntry)) {
            alerts_.beep();
            break;
        }
        if (Ticked(i)) SelectStep(i + 1);
    }
}

void modUKlavora::StepPrevDevice() {
    RelistDevices();
    for (int i = 0; i <= s_.LastDeviceEntry; ++i) {
        if (Ticked(0)) {
            alerts_.beep();
            break;
        }
        if (Ticked(i)) SelectStep(i - 1);
    }
}

void modUKlavora::UpdateMusicalName() {
    s_.MusicalName = MusicalNames::KeyboardName(s_.currentMusical());
}
