#include "KeyboardInstrument.h"

#include "Chords.h"
#include "KeySlots.h"
#include "KeyTip.h"
#include "MousePlay.h"
#include "modUKlavora.h"
#include "modUPianoGeneral.h"
#include "platform/Services.h"
#include "platform/desktop/Alerts.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "volume/modUAudioVolume.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The five octave steps, lowest first.
struct OctaveStep {
    const char* name;
    std::int16_t baseNote;
};
constexpr OctaveStep OctaveSteps[] = {
    {"2 DOWN", 36}, {"1 DOWN", 48}, {"BASE", 60}, {"1 UP", 72}, {"2 UP", 84}};

bool ValidKey(int key) {
    return key >= 0 && key < KeyboardInstrument::KeyCount;
}
} // namespace

KeyboardInstrument::KeyboardInstrument(platform::Services& services, QObject* parent)
    : QObject(parent), services_(services),
      out_(std::make_unique<modUKlavora>(s_, *services.midi, *services.alerts)) {
    // Off and at 0 until the demo starts it; precise, as the tune's steps are its beat.
    out_->setRecorder(&recorder_);
    tmrDemoPlay_.setTimerType(Qt::PreciseTimer);
    tmrDemoPlay_.setInterval(0);
    connect(&tmrDemoPlay_, &QTimer::timeout, this, [this] { demo_.PlayDemoStep(); });
    platform::MidiDeviceEvents& events = services.midi->events();
    connect(&events, &platform::MidiDeviceEvents::deviceLost, this,
            &KeyboardInstrument::FollowDeviceHealth);
    connect(&events, &platform::MidiDeviceEvents::deviceBack, this,
            &KeyboardInstrument::FollowDeviceHealth);
    if (services.midiIn)
        connect(services.midiIn.get(), &platform::MidiInput::received, this,
                [this](quint32 message) { PlayInput(message); });
}

// A lost device is one whose open failed, until it comes back. The output's own answer
// decides: a report may arrive after the user chose another device.
void KeyboardInstrument::FollowDeviceHealth() {
    if (!s_.PianoOn) return;
    // A device that could not open while its port was away opened once the port came.
    if (!s_.DeviceOpen && services_.midi->deviceHealthy()) s_.DeviceOpen = true;
    const bool error = !s_.DeviceOpen || !services_.midi->deviceHealthy();
    if (error == s_.DeviceError) return;
    s_.DeviceError = error;
    emit DeviceStatusChanged();
}

KeyboardInstrument::~KeyboardInstrument() = default;

// ---- switching on and off ----

bool KeyboardInstrument::OnPiano() {
    modUPianoGeneral::LoadChannelMusical(services_.settingsFile, s_);
    ResetKeyTable();

    out_->ListDevices();
    out_->SelectDevice(0);
    s_.DeviceName = Midi::MapperCaption;

    SetOctave(60, "BASE");

    SetChannelIndex(s_.SavedChannel);
    s_.PanValue = 64;
    s_.Volume = 64;
    s_.BendValue = 8192; // centre, and no pitch bend message

    out_->UpdateMusicalName();
    out_->SendProgramChange();
    out_->SendPan();

    s_.ChannelTicks.fill(false);
    s_.ChannelTicks[s_.ChannelIndex] = true;

    s_.PianoOn = true;
    s_.DemoPlay = false;
    s_.ChordMode = Chords::NoChord;
    return true;
}

bool KeyboardInstrument::OffPiano() {
    // The demo stops first, so the settings written are the player's, not the demo's.
    if (tmrDemoPlay_.isActive()) OffDemoPlay();
    if (s_.PianoOn) modUPianoGeneral::SaveChannelMusical(services_.settingsFile, s_);
    services_.midi->close();
    s_.DeviceOpen = false;
    s_.PianoOn = false;
    inputNotes_.clear();
    return true;
}

// ---- instruments, devices, channels ----

bool KeyboardInstrument::ChangeMusical(std::int16_t MusicalNumber) {
    if (!choosingFromInput_) out_->SendAllSoundOff();
    if (s_.DemoPlay) return false;
    if (MusicalNumber == Midi::DrumSetMusical) return false; // the drum channel's, not a program
    if (MusicalNumber >= 1 && MusicalNumber <= Midi::ProgramCount) {
        s_.currentMusical() = MusicalNumber;
        out_->UpdateMusicalName();
        out_->SendProgramChange();
        programSentFromInput_ = choosingFromInput_;
    } else {
        services_.alerts->message("between 1 ~ 129 number.", "Musical change error for Melotrix",
                                  platform::AlertIcon::None);
    }
    return true;
}

void KeyboardInstrument::PrevMusical() {
    if (s_.DemoPlay) return;
    if (s_.currentMusical() == 1)
        services_.alerts->beep();
    else
        --s_.currentMusical();
    out_->SendProgramChange();
}

void KeyboardInstrument::NextMusical() {
    if (s_.DemoPlay) return;
    if (s_.currentMusical() == 128)
        services_.alerts->beep();
    else
        ++s_.currentMusical();
    out_->SendProgramChange();
}

void KeyboardInstrument::PrevDevice() {
    EndInputNotes();
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepPrevDevice();
}

void KeyboardInstrument::NextDevice() {
    EndInputNotes();
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepNextDevice();
}

void KeyboardInstrument::SelectDevice(int entry) {
    EndInputNotes();
    out_->SelectDevice(entry);
}

void KeyboardInstrument::SetChannelIndex(std::int16_t channel) {
    s_.ChannelIndex = s_.SavedChannel = channel;
    emit KeyNotesChanged();
}

void KeyboardInstrument::SelectChannel(int entry) {
    if (s_.ChannelIndex >= 0 && s_.ChannelIndex < KeyboardState::Channels)
        s_.ChannelTicks[s_.ChannelIndex] = false;
    SetChannelIndex(static_cast<std::int16_t>(entry));
    if (entry >= 0 && entry < KeyboardState::Channels) s_.ChannelTicks[entry] = true;
}

void KeyboardInstrument::StepChannel(int delta) {
    out_->SendAllSoundOff();
    if (s_.DemoPlay) return;
    int ticked = -1; // the highest ticked entry
    for (int i = 0; i < KeyboardState::Channels; ++i)
        if (s_.ChannelTicks[i]) ticked = i;
    const bool atEnd = delta > 0 ? s_.ChannelIndex == 15 : s_.ChannelIndex == 0;
    if (atEnd)
        services_.alerts->beep();
    else
        SelectChannel(ticked + delta);
}

void KeyboardInstrument::PrevChannel() {
    StepChannel(-1);
}
void KeyboardInstrument::NextChannel() {
    StepChannel(+1);
}

void KeyboardInstrument::ChangeChannel(std::int16_t iChannel) {
    const std::int16_t before = s_.ChannelIndex;
    SetChannelIndex(iChannel);
    // While the demo plays the channel changes without its tick; the demo's stop puts it back.
    if (s_.DemoPlay) return;
    if (before >= 0 && before < KeyboardState::Channels) s_.ChannelTicks[before] = false;
    if (iChannel >= 0 && iChannel < KeyboardState::Channels) s_.ChannelTicks[iChannel] = true;
}

// ---- sound values ----

void KeyboardInstrument::ChangeBender(std::int16_t iBender) {
    s_.BendValue = static_cast<std::int16_t>(iBender * 129);
    out_->SendBender(s_.BendValue);
}

std::int16_t KeyboardInstrument::Bender() const {
    return static_cast<std::int16_t>(std::nearbyint(s_.BendValue / 129.0));
}

void KeyboardInstrument::ChangeVolume(std::int16_t VolumeNum) {
    if (s_.DemoPlay) return;
    if (VolumeNum < 0 || VolumeNum >= 128)
        services_.alerts->message("between 0 ~ 127 number.", "Volume change error for Melotrix",
                                  platform::AlertIcon::None);
    else
        s_.Volume = VolumeNum;
}

void KeyboardInstrument::ChangeMidiVolume(std::int16_t MidiVolumeNum) {
    if (MidiVolumeNum >= 0 && MidiVolumeNum <= 12)
        modUAudioVolume::SetAudioVolume(*services_.volume, MidiVolumeNum, MidiVolumeNum, 2);
}

std::int16_t KeyboardInstrument::MidiVolume() const {
    std::int32_t left = 0, right = 0;
    modUAudioVolume::GetAudioVolume(*services_.volume, left, right, 2);
    return static_cast<std::int16_t>(std::max(left, right));
}

void KeyboardInstrument::SetOctave(std::int16_t baseNote, const QString& name) {
    s_.BaseNote = baseNote;
    s_.OctaveName = name;
    emit TopKeysEnabled(name != KeySlots::TopOctaveName);
    emit KeyNotesChanged();
}

void KeyboardInstrument::StepOctave(int delta) {
    out_->SendAllSoundOff();
    if (s_.DemoPlay) return;
    const auto step = [this](const OctaveStep& o) { return o.name == s_.OctaveName; };
    const auto now = std::find_if(std::begin(OctaveSteps), std::end(OctaveSteps), step);
    if (now == std::end(OctaveSteps)) return;
    const auto next = (now - std::begin(OctaveSteps)) + delta;
    if (next < 0 || next >= std::ssize(OctaveSteps)) {
        services_.alerts->beep(); // "2 DOWN" and "2 UP" are the ends
        return;
    }
    SetOctave(OctaveSteps[next].baseNote, OctaveSteps[next].name);
}

void KeyboardInstrument::UpOctave() {
    StepOctave(+1);
}
void KeyboardInstrument::DownOctave() {
    StepOctave(-1);
}

void KeyboardInstrument::ChangePan(std::int16_t PanVal) {
    if (s_.DemoPlay) return;
    if (PanVal < 0 || PanVal >= 128) {
        services_.alerts->message("between 0 ~ 127 number.", "Pan change error for Melotrix",
                                  platform::AlertIcon::None);
        return;
    }
    s_.PanValue = PanVal;
    out_->SendPan();
}

void KeyboardInstrument::MuteKeyStopNote() {
    out_->SendAllSoundOff();
}

void KeyboardInstrument::SendAllSoundOff() {
    out_->SendAllSoundOff();
}

void KeyboardInstrument::KeyBoardLayout(std::int32_t eStyle) {
    s_.KeyLayout = eStyle;
}

// ---- the menu form's entries ----

void KeyboardInstrument::ChooseLayout(int entry) {
    s_.LayoutTick = static_cast<std::int16_t>(entry);
    KeyBoardLayout(entry);
}

void KeyboardInstrument::ChooseChord(int entry) {
    s_.ChordMode = static_cast<std::int16_t>(entry);
}

void KeyboardInstrument::ChooseKeySet(int entry) {
    s_.KeySetTick = static_cast<std::int16_t>(entry);
    ResetKeyTable(); // every key set is the default table
}

void KeyboardInstrument::ResetKeyTable() {
    s_.KeyTable = KeySlots::DefaultKeyTable();
}

// ---- demo player ----

void KeyboardInstrument::DemoStartNote(std::int16_t iKey) {
    if (s_.KeyPlaying)
        MouseNoteOn(iKey);
    else
        KeyNoteOn(iKey);
}

void KeyboardInstrument::DemoStopNote(std::int16_t iKey) {
    if (s_.KeyPlaying)
        MouseNoteOff(iKey);
    else
        KeyNoteOff(iKey);
}

// Every note event sets the interval; setting it on a running timer would start its period
// again, so only a new value is set.
void KeyboardInstrument::DemoTimerInterval(std::int32_t iInterval) {
    if (tmrDemoPlay_.interval() != iInterval) tmrDemoPlay_.setInterval(iInterval);
}

void KeyboardInstrument::SetDemoTimerEnabled(bool enabled) {
    if (enabled)
        tmrDemoPlay_.start();
    else
        tmrDemoPlay_.stop();
}

std::int16_t KeyboardInstrument::ChannelMusical(std::int16_t index) const {
    return s_.ChannelMusicals[index];
}

void KeyboardInstrument::SetChannelMusical(std::int16_t index, std::int16_t musical) {
    s_.ChannelMusicals[index] = musical;
}

void KeyboardInstrument::RefreshMusicalName() {
    out_->UpdateMusicalName();
}

void KeyboardInstrument::SendProgramChange() {
    out_->SendProgramChange();
}

void KeyboardInstrument::PauseSeconds(float seconds) {
    modUPianoGeneral::PauseSeconds(seconds);
}

// Both key sets up, in look and marker; the notes were let go before.
void KeyboardInstrument::ReleaseAllKeys() {
    for (int set = 0; set < 2; ++set) {
        ClearMarkers(set);
        for (int key = 0; key < KeyCount; ++key)
            emit KeyShown(set, key, false);
    }
}

// ---- keys down ----

int KeyboardInstrument::CurrentSet() const {
    return s_.KeyStyle == 1 ? 1 : 0;
}

bool KeyboardInstrument::IsKeyDown(int key) const {
    return ValidKey(key) && s_.KeysDown[CurrentSet()][key];
}

void KeyboardInstrument::ClearMarkers(int keySet) {
    s_.KeysDown[keySet].fill(false);
}

void KeyboardInstrument::MarkKey(int key, bool down, bool show) {
    const int set = CurrentSet();
    s_.KeysDown[set][key] = down;
    if (show) emit KeyShown(set, key, down);
}

// ---- computer keyboard ----

int KeyboardInstrument::HandleKeyDown(int keyCode, int shift) {
    const KeySlots::KeyDownStep step =
        KeySlots::KeyDown(keyCode, shift, s_.OctaveName, s_.KeyLayout, s_.KeyTable);
    switch (step.action) {
    case KeySlots::KeyDownAction::Nothing:
        return -1;
    case KeySlots::KeyDownAction::Beep:
        services_.alerts->beep();
        return -1;
    case KeySlots::KeyDownAction::Press:
        break;
    }
    KeyNoteOn(static_cast<std::int16_t>(step.key));
    SendKeyPressure(static_cast<std::int16_t>(step.pressureKey));
    return step.key;
}

void KeyboardInstrument::KeyUp(std::int16_t KeyCode, std::int16_t Shift) {
    KeyNoteOff(
        static_cast<std::int16_t>(KeySlots::KeyUp(KeyCode, Shift, s_.KeyLayout, s_.KeyTable)));
}

void KeyboardInstrument::ComputerKeyPress(int keyCode, int shift) {
    const int key = HandleKeyDown(keyCode, shift);
    const auto held = [keyCode](const auto& entry) { return entry.first == keyCode; };
    if (key != -1 && std::none_of(heldKeys_.begin(), heldKeys_.end(), held))
        heldKeys_.emplace_back(keyCode, key);
}

void KeyboardInstrument::ComputerKeyRelease(int keyCode, int shift) {
    std::erase_if(heldKeys_, [keyCode](const auto& entry) { return entry.first == keyCode; });
    KeyUp(static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift));
}

void KeyboardInstrument::ReleaseHeldKeys() {
    const auto held = std::exchange(heldKeys_, {});
    for (const auto& [code, key] : held)
        KeyNoteOff(static_cast<std::int16_t>(key));
}

void KeyboardInstrument::KeyNoteOn(std::int16_t key) {
    if (!ValidKey(key) || IsKeyDown(key)) return; // a held key sounds once
    MarkKey(key, true, s_.KeyPlaying);
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void KeyboardInstrument::KeyNoteOff(std::int16_t key) {
    if (!ValidKey(key)) return;
    MarkKey(key, false, s_.KeyPlaying);
    out_->SendNote(Midi::NoteOff, key, 0);
}

void KeyboardInstrument::SendKeyPressure(std::int16_t key) {
    out_->SendNote(Midi::KeyPressure, key, s_.Volume);
}

// ---- mouse playing ----

void KeyboardInstrument::MouseNoteOn(std::int16_t key) {
    if (!ValidKey(key) || IsKeyDown(key)) return;
    MarkKey(key, true, true);
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void KeyboardInstrument::MouseNoteOff(std::int16_t key) {
    if (!ValidKey(key)) return;
    MarkKey(key, false, true);
    out_->SendNote(Midi::NoteOff, key, 0);
}

void KeyboardInstrument::ChordOn(std::int16_t key) {
    // Tones above the top key have no key: they are left out, the others still sound.
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOn(static_cast<std::int16_t>(tone));
}

void KeyboardInstrument::ChordOff(std::int16_t key) {
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOff(static_cast<std::int16_t>(tone));
}

void KeyboardInstrument::MakeKeyTip(std::int16_t key) {
    s_.KeyTip = ::KeyTip::MakeKeyTip(key, s_.BaseNote, s_.ChannelIndex, s_.ChordMode);
}

void KeyboardInstrument::KeyDragOver(int Index, int State) {
    if (s_.ChordMode == Chords::NoChord) {
        // Every drag-over, also within the same key, turns the other keys off and repeats the
        // key pressure message.
        for (int j = 0; j < KeyCount; ++j)
            if (j != Index && IsKeyDown(j)) MouseNoteOff(static_cast<std::int16_t>(j));
        MouseNoteOn(static_cast<std::int16_t>(Index));
        SendKeyPressure(static_cast<std::int16_t>(Index));
        return;
    }
    // Entering a key releases the chords of the keys down, lowest first; releasing a chord
    // releases its upper tones, so the scan finds them up when it gets there.
    if (State == MousePlay::Enter)
        for (int j = 0; j < KeyCount; ++j)
            if (j != Index && IsKeyDown(j)) ChordOff(static_cast<std::int16_t>(j));
    ChordOn(static_cast<std::int16_t>(Index));
}

void KeyboardInstrument::KeyDragDrop(int Index) {
    if (s_.ChordMode == Chords::NoChord)
        MouseNoteOff(static_cast<std::int16_t>(Index));
    else
        ChordOff(static_cast<std::int16_t>(Index));
}

// ---- MIDI input ----

// Every channel voice message passes, on the keyboard's channel; a note's off and its key
// pressure go where its on went, so a channel step meanwhile leaves no note sounding.
void KeyboardInstrument::PlayInput(std::uint32_t message) {
    if (!s_.PianoOn || s_.DemoPlay || s_.DeviceError) return;
    const int kind = message & 0xF0;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    const auto send = [&](int channel) {
        out_->SendShortMsg(
            Midi::ShortMessage(std::uint8_t(kind), std::int16_t(channel), data1, data2));
    };
    const auto held = std::find_if(inputNotes_.begin(), inputNotes_.end(),
                                   [data1](const InputNote& n) { return n.note == data1; });
    const int channel = held != inputNotes_.end() ? held->channel : s_.ChannelIndex;
    switch (kind) {
    case Midi::NoteOn:
    case Midi::NoteOff: {
        const bool down = kind == Midi::NoteOn && data2 > 0;
        send(channel);
        ShowInputNote(data1, down);
        return;
    }
    case Midi::KeyPressure:
        send(channel);
        return;
    case Midi::ControlChange:
        send(s_.ChannelIndex);
        if (data1 == 120 || data1 == 123) ReleaseInputNotes();
        return;
    case Midi::ProgramChange:
        ChooseInputProgram(data1);
        return;
    default: // channel pressure, pitch bend
        send(s_.ChannelIndex);
        return;
    }
}

// The selector shows the choice and sends it, without the all sound off of a click on it,
// which would cut what a sequencer still holds. Where it sends nothing (the drum channel,
// the instrument chosen already) the program change goes out as it came.
void KeyboardInstrument::ChooseInputProgram(int program) {
    choosingFromInput_ = true;
    programSentFromInput_ = false;
    emit InstrumentChosen(static_cast<std::int16_t>(program + 1));
    choosingFromInput_ = false;
    if (!programSentFromInput_)
        out_->SendShortMsg(Midi::ShortMessage(Midi::ProgramChange, s_.ChannelIndex, program, 0));
}

void KeyboardInstrument::ShowInputNote(int note, bool down) {
    const auto held = std::find_if(inputNotes_.begin(), inputNotes_.end(),
                                   [note](const InputNote& n) { return n.note == note; });
    if (down == (held != inputNotes_.end())) return;
    if (!down) {
        const int key = held->key;
        inputNotes_.erase(held);
        if (ValidKey(key)) MarkKey(key, false, true);
        return;
    }
    const int key = note - KeySlots::NoteOfKey(0, s_.BaseNote);
    inputNotes_.push_back({note, ValidKey(key) ? key : -1, s_.ChannelIndex});
    if (ValidKey(key)) MarkKey(key, true, true);
}

void KeyboardInstrument::ReleaseInputNotes() {
    for (const InputNote& n : std::exchange(inputNotes_, {}))
        if (ValidKey(n.key)) MarkKey(n.key, false, true);
}

// Before the device changes: the notes held at the input end on the device they sound on.
void KeyboardInstrument::EndInputNotes() {
    for (const InputNote& n : inputNotes_)
        out_->SendShortMsg(Midi::ShortMessage(Midi::NoteOff, std::int16_t(n.channel), n.note, 0));
    ReleaseInputNotes();
}
