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
// StepOctave walks this table by position, so the order matters. Neighbours are 12 notes apart.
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
    out_->setListener(&recorder_);
    demoTimer_.setTimerType(Qt::PreciseTimer);
    demoTimer_.setInterval(0);
    connect(&demoTimer_, &QTimer::timeout, this, [this] { demo_.PlayDemoStep(); });
    platform::MidiDeviceEvents& events = services.midi->events();
    connect(&events, &platform::MidiDeviceEvents::deviceLost, this,
            &KeyboardInstrument::followDeviceHealth);
    connect(&events, &platform::MidiDeviceEvents::deviceBack, this,
            &KeyboardInstrument::followDeviceHealth);
    if (services.midiIn)
        connect(services.midiIn.get(), &platform::MidiInput::received, this,
                [this](quint32 message) { playInput(message); });
}

// A lost device is one whose open failed, until it comes back. The output's own answer
// decides: a report may arrive after the user chose another device.
void KeyboardInstrument::followDeviceHealth() {
    if (!s_.PianoOn) return;
    // A device that could not open while its port was away opened once the port came.
    if (!s_.deviceOpen && services_.midi->deviceHealthy()) s_.deviceOpen = true;
    const bool error = !s_.deviceOpen || !services_.midi->deviceHealthy();
    if (error == s_.DeviceError) return;
    s_.DeviceError = error;
    emit deviceStatusChanged();
}

// Defined here because deleting the object in out_ needs the complete type modUKlavora.
KeyboardInstrument::~KeyboardInstrument() = default;

// ---- switching on and off ----

bool KeyboardInstrument::OnPiano() {
    modUPianoGeneral::LoadChannelMusical(services_.settingsFile, s_);
    ResetKeyTable();

    out_->ListDevices();
    out_->SelectDevice(0);
    s_.DeviceName = Midi::MapperCaption;

    setOctave(60, "BASE");

    SetChannelIndex(s_.SavedChannel);
    s_.PanValue = 64;
    s_.Volume = 64;
    s_.BendValue = 8192; // centre, and no pitch bend message

    out_->UpdateMusicalName();
    out_->SendProgramChange();
    out_->SendPan();

    s_.channelTicks.fill(false);
    s_.channelTicks[s_.ChannelIndex] = true;

    s_.PianoOn = true;
    s_.DemoPlay = false;
    s_.ChordMode = Chords::NoChord;
    return true;
}

bool KeyboardInstrument::OffPiano() {
    // The demo stops first, so the settings written are the player's, not the demo's.
    if (demoTimer_.isActive()) OffDemoPlay();
    // A file that cannot be written is said by the close, which writes these keys too.
    if (s_.PianoOn) modUPianoGeneral::SaveChannelMusical(services_.settingsFile, s_);
    services_.midi->close();
    s_.deviceOpen = false;
    s_.PianoOn = false;
    inputNotes_.clear();
    return true;
}

// ---- instruments, devices, channels ----

void KeyboardInstrument::ChangeMusical(std::int16_t musical) {
    if (!choosingFromInput_) out_->SendAllSoundOff();
    if (s_.DemoPlay) return;
    if (musical == Midi::DrumSetMusical) return; // the drum channel's, not a program
    if (musical >= 1 && musical <= Midi::ProgramCount) {
        s_.currentMusical() = musical;
        out_->UpdateMusicalName();
        out_->SendProgramChange();
        programSentFromInput_ = choosingFromInput_;
    } else {
        services_.alerts->message("between 1 ~ 129 number.", "Musical change error for Melotrix",
                                  platform::AlertIcon::None);
    }
    emit focusWanted();
}

void KeyboardInstrument::stepMusical(int delta) {
    if (s_.currentMusical() == (delta < 0 ? 1 : 128))
        services_.alerts->beep();
    else
        s_.currentMusical() += delta;
    out_->SendProgramChange();
}

void KeyboardInstrument::PrevMusical() {
    if (!s_.DemoPlay) stepMusical(-1);
    emit focusWanted();
}

void KeyboardInstrument::NextMusical() {
    if (!s_.DemoPlay) stepMusical(+1);
    emit focusWanted();
}

void KeyboardInstrument::PrevDevice() {
    endInputNotes();
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepPrevDevice();
    emit focusWanted();
}

void KeyboardInstrument::NextDevice() {
    endInputNotes();
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepNextDevice();
    emit focusWanted();
}

void KeyboardInstrument::SelectDevice(int entry) {
    endInputNotes();
    out_->SelectDevice(entry);
}

void KeyboardInstrument::SetChannelIndex(std::int16_t channel) {
    s_.ChannelIndex = s_.SavedChannel = channel;
    emit keyNotesChanged();
}

void KeyboardInstrument::selectChannel(int entry) {
    if (s_.ChannelIndex >= 0 && s_.ChannelIndex < KeyboardState::Channels)
        s_.channelTicks[s_.ChannelIndex] = false;
    SetChannelIndex(static_cast<std::int16_t>(entry));
    if (entry >= 0 && entry < KeyboardState::Channels) s_.channelTicks[entry] = true;
}

void KeyboardInstrument::stepChannel(int delta) {
    out_->SendAllSoundOff();
    if (s_.DemoPlay) return;
    int ticked = -1; // the highest ticked entry
    for (int i = 0; i < KeyboardState::Channels; ++i)
        if (s_.channelTicks[i]) ticked = i;
    const bool atEnd = delta > 0 ? s_.ChannelIndex == 15 : s_.ChannelIndex == 0;
    if (atEnd)
        services_.alerts->beep();
    else
        selectChannel(ticked + delta);
}

void KeyboardInstrument::PrevChannel() {
    stepChannel(-1);
    emit focusWanted();
}
void KeyboardInstrument::NextChannel() {
    stepChannel(+1);
    emit focusWanted();
}

void KeyboardInstrument::ChangeChannel(std::int16_t channel) {
    const std::int16_t before = s_.ChannelIndex;
    SetChannelIndex(channel);
    // While the demo plays the channel changes without its tick; the demo's stop puts it back.
    if (!s_.DemoPlay) {
        if (before >= 0 && before < KeyboardState::Channels) s_.channelTicks[before] = false;
        if (channel >= 0 && channel < KeyboardState::Channels) s_.channelTicks[channel] = true;
    }
    emit focusWanted();
}

// ---- sound values ----

void KeyboardInstrument::ChangeBender(std::int16_t bender) {
    s_.BendValue = static_cast<std::int16_t>(bender * 129);
    out_->SendBender(s_.BendValue);
    emit focusWanted();
}

std::int16_t KeyboardInstrument::Bender() const {
    // The centre set by OnPiano, 8192, reads back as 64, since 8192 / 129 is about 63.504. Setting
    // 64 again gives 8256, so the round trip is not exact for values that did not come from
    // ChangeBender.
    return static_cast<std::int16_t>(std::nearbyint(s_.BendValue / 129.0));
}

void KeyboardInstrument::ChangeVolume(std::int16_t volume) {
    if (!s_.DemoPlay) {
        if (volume < 0 || volume >= 128)
            services_.alerts->message("between 0 ~ 127 number.", "Volume change error for Melotrix",
                                      platform::AlertIcon::None);
        else
            s_.Volume = volume;
    }
    emit focusWanted();
}

void KeyboardInstrument::ChangeMidiVolume(std::int16_t midiVolume) {
    if (midiVolume >= 0 && midiVolume <= 12)
        modUAudioVolume::SetAudioVolume(*services_.volume, midiVolume, midiVolume, 2);
}

std::int16_t KeyboardInstrument::MidiVolume() const {
    std::int32_t left = 0, right = 0;
    modUAudioVolume::GetAudioVolume(*services_.volume, left, right, 2);
    // The two sides can differ when something else set them, so the louder one is reported.
    return static_cast<std::int16_t>(std::max(left, right));
}

void KeyboardInstrument::setOctave(std::int16_t baseNote, const QString& name) {
    s_.BaseNote = baseNote;
    s_.OctaveName = name;
    emit topKeysEnabled(name != KeySlots::TopOctaveName);
    emit keyNotesChanged();
}

void KeyboardInstrument::stepOctave(int delta) {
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
    setOctave(OctaveSteps[next].baseNote, OctaveSteps[next].name);
}

void KeyboardInstrument::UpOctave() {
    stepOctave(+1);
    emit focusWanted();
}
void KeyboardInstrument::DownOctave() {
    stepOctave(-1);
    emit focusWanted();
}

void KeyboardInstrument::ChangePan(std::int16_t pan) {
    if (!s_.DemoPlay) {
        if (pan < 0 || pan >= 128) {
            services_.alerts->message("between 0 ~ 127 number.", "Pan change error for Melotrix",
                                      platform::AlertIcon::None);
        } else {
            s_.PanValue = pan;
            out_->SendPan();
        }
    }
    emit focusWanted();
}

void KeyboardInstrument::MuteKeyStopNote() {
    out_->SendAllSoundOff();
}

void KeyboardInstrument::SendAllSoundOff() {
    out_->SendAllSoundOff();
}

void KeyboardInstrument::KeyBoardLayout(std::int32_t layout) {
    s_.KeyLayout = layout;
}

// ---- the menu form's entries ----

void KeyboardInstrument::chooseLayout(int entry) {
    s_.layoutTick = static_cast<std::int16_t>(entry);
    KeyBoardLayout(entry);
}

void KeyboardInstrument::chooseChord(int entry) {
    s_.ChordMode = static_cast<std::int16_t>(entry);
}

void KeyboardInstrument::chooseKeySet(int entry) {
    s_.keySetTick = static_cast<std::int16_t>(entry);
    ResetKeyTable(); // every key set is the default table
}

void KeyboardInstrument::ResetKeyTable() {
    s_.KeyTable = KeySlots::DefaultKeyTable();
}

// ---- demo player ----

void KeyboardInstrument::DemoStartNote(std::int16_t key) {
    if (s_.KeyPlaying)
        MouseNoteOn(key);
    else
        KeyNoteOn(key);
}

void KeyboardInstrument::DemoStopNote(std::int16_t key) {
    if (s_.KeyPlaying)
        MouseNoteOff(key);
    else
        KeyNoteOff(key);
}

// Every note event sets the interval; setting it on a running timer would start its period
// again, so only a new value is set.
void KeyboardInstrument::DemoTimerInterval(std::int32_t interval) {
    if (demoTimer_.interval() != interval) demoTimer_.setInterval(interval);
}

void KeyboardInstrument::SetDemoTimerEnabled(bool enabled) {
    if (enabled)
        demoTimer_.start();
    else
        demoTimer_.stop();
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
        clearMarkers(set);
        for (int key = 0; key < KeyCount; ++key)
            emit keyShown(set, key, false);
    }
}

// ---- keys down ----

int KeyboardInstrument::currentSet() const {
    return s_.KeyStyle == 1 ? 1 : 0;
}

bool KeyboardInstrument::isKeyDown(int key) const {
    return ValidKey(key) && s_.keysDown[currentSet()][key];
}

void KeyboardInstrument::clearMarkers(int keySet) {
    s_.keysDown[keySet].fill(false);
}

void KeyboardInstrument::markKey(int key, bool down, bool show) {
    const int set = currentSet();
    s_.keysDown[set][key] = down;
    if (show) emit keyShown(set, key, down);
}

// ---- computer keyboard ----

int KeyboardInstrument::handleKeyDown(int keyCode, int shift) {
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

void KeyboardInstrument::KeyUp(std::int16_t keyCode, std::int16_t shift) {
    KeyNoteOff(
        static_cast<std::int16_t>(KeySlots::KeyUp(keyCode, shift, s_.KeyLayout, s_.KeyTable)));
}

void KeyboardInstrument::computerKeyPress(int keyCode, int shift) {
    const int key = handleKeyDown(keyCode, shift);
    const auto held = [keyCode](const auto& entry) { return entry.first == keyCode; };
    if (key != -1 && std::none_of(heldKeys_.begin(), heldKeys_.end(), held))
        heldKeys_.emplace_back(keyCode, key);
}

void KeyboardInstrument::computerKeyRelease(int keyCode, int shift) {
    std::erase_if(heldKeys_, [keyCode](const auto& entry) { return entry.first == keyCode; });
    KeyUp(static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift));
}

void KeyboardInstrument::releaseHeldKeys() {
    const auto held = std::exchange(heldKeys_, {});
    for (const auto& [code, key] : held)
        KeyNoteOff(static_cast<std::int16_t>(key));
}

void KeyboardInstrument::KeyNoteOn(std::int16_t key) {
    if (!ValidKey(key) || isKeyDown(key)) return; // a held key sounds once
    markKey(key, true, s_.KeyPlaying);
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void KeyboardInstrument::KeyNoteOff(std::int16_t key) {
    if (!ValidKey(key)) return;
    markKey(key, false, s_.KeyPlaying);
    out_->SendNote(Midi::NoteOff, key, 0);
}

void KeyboardInstrument::SendKeyPressure(std::int16_t key) {
    // The key is not checked, so the -1 of a silent code at "2 UP" is passed on as it is.
    out_->SendNote(Midi::KeyPressure, key, s_.Volume);
}

// ---- mouse playing ----

void KeyboardInstrument::MouseNoteOn(std::int16_t key) {
    if (!ValidKey(key) || isKeyDown(key)) return;
    markKey(key, true, true);
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void KeyboardInstrument::MouseNoteOff(std::int16_t key) {
    if (!ValidKey(key)) return;
    markKey(key, false, true);
    out_->SendNote(Midi::NoteOff, key, 0);
}

void KeyboardInstrument::ChordOn(std::int16_t key) {
    // Tones above the top key have no key: they are left out, the others still sound.
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOn(static_cast<std::int16_t>(tone));
}

void KeyboardInstrument::ChordOff(std::int16_t key) {
    // The tones are worked out again from the chord mode at the time of release, not remembered
    // from ChordOn.
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOff(static_cast<std::int16_t>(tone));
}

void KeyboardInstrument::MakeKeyTip(std::int16_t key) {
    // The tip is a snapshot of the octave, channel and chord mode at this call.
    s_.KeyTip = ::KeyTip::MakeKeyTip(key, s_.BaseNote, s_.ChannelIndex, s_.ChordMode);
}

void KeyboardInstrument::keyDragOver(int key, int state) {
    if (s_.ChordMode == Chords::NoChord) {
        // Every drag-over, also within the same key, turns the other keys off and repeats the
        // key pressure message.
        for (int j = 0; j < KeyCount; ++j)
            if (j != key && isKeyDown(j)) MouseNoteOff(static_cast<std::int16_t>(j));
        MouseNoteOn(static_cast<std::int16_t>(key));
        SendKeyPressure(static_cast<std::int16_t>(key));
        return;
    }
    // Entering a key releases the chords of the keys down, lowest first; releasing a chord
    // releases its upper tones, so the scan finds them up when it gets there.
    if (state == MousePlay::Enter)
        for (int j = 0; j < KeyCount; ++j)
            if (j != key && isKeyDown(j)) ChordOff(static_cast<std::int16_t>(j));
    ChordOn(static_cast<std::int16_t>(key));
}

void KeyboardInstrument::keyDragDrop(int key) {
    if (s_.ChordMode == Chords::NoChord)
        MouseNoteOff(static_cast<std::int16_t>(key));
    else
        ChordOff(static_cast<std::int16_t>(key));
}

// ---- MIDI input ----

// Every channel voice message passes, on the keyboard's channel; a note's off and its key
// pressure go where its on went, so a channel step meanwhile leaves no note sounding.
void KeyboardInstrument::playInput(std::uint32_t message) {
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
        showInputNote(data1, down);
        return;
    }
    case Midi::KeyPressure:
        send(channel);
        return;
    case Midi::ControlChange:
        send(s_.ChannelIndex);
        if (data1 == 120 || data1 == 123) releaseInputNotes();
        return;
    case Midi::ProgramChange:
        chooseInputProgram(data1);
        return;
    default: // channel pressure, pitch bend
        send(s_.ChannelIndex);
        return;
    }
}

// The selector shows the choice and sends it, without the all sound off of a click on it,
// which would cut what a sequencer still holds. Where it sends nothing (the drum channel,
// the instrument chosen already) the program change goes out as it came.
void KeyboardInstrument::chooseInputProgram(int program) {
    choosingFromInput_ = true;
    programSentFromInput_ = false;
    emit instrumentChosen(static_cast<std::int16_t>(program + 1));
    choosingFromInput_ = false;
    if (!programSentFromInput_)
        out_->SendShortMsg(Midi::ShortMessage(Midi::ProgramChange, s_.ChannelIndex, program, 0));
}

void KeyboardInstrument::showInputNote(int note, bool down) {
    const auto held = std::find_if(inputNotes_.begin(), inputNotes_.end(),
                                   [note](const InputNote& n) { return n.note == note; });
    if (down == (held != inputNotes_.end())) return;
    if (!down) {
        const int key = held->key;
        inputNotes_.erase(held);
        if (ValidKey(key)) markKey(key, false, true);
        return;
    }
    const int key = note - KeySlots::NoteOfKey(0, s_.BaseNote);
    inputNotes_.push_back({note, ValidKey(key) ? key : -1, s_.ChannelIndex});
    if (ValidKey(key)) markKey(key, true, true);
}

void KeyboardInstrument::releaseInputNotes() {
    for (const InputNote& n : std::exchange(inputNotes_, {}))
        if (ValidKey(n.key)) markKey(n.key, false, true);
}

// Before the device changes: the notes held at the input end on the device they sound on.
void KeyboardInstrument::endInputNotes() {
    for (const InputNote& n : inputNotes_)
        out_->SendShortMsg(Midi::ShortMessage(Midi::NoteOff, std::int16_t(n.channel), n.note, 0));
    releaseInputNotes();
}
