#pragma once
// KeyboardInstrument: the keyboard instrument without a window. It owns the keyboard state,
// decides every note and setting, sends the messages through modUKlavora and reads and writes
// the channel settings and the MIDI volume. How the keys should look it reports through its
// signals; the Klavora control shows that on its key view. It is also the keyboard the demo
// player works, so the demo's keys move and sound as a player's do.

#include "KeyboardState.h"
#include "Recorder.h"
#include "modUDemoPlay.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
struct Services;
} // namespace platform
class modUKlavora;
struct KlavoraTestAccess;

class KeyboardInstrument : public QObject, private modUDemoPlay::DemoKeyboard {
    Q_OBJECT
public:
    static constexpr int KeyCount = KeyboardState::KeyCount;

    explicit KeyboardInstrument(platform::Services& services, QObject* parent = nullptr);
    ~KeyboardInstrument() override;

    const KeyboardState& state() const { return s_; }
    // What the keyboard sends, recorded on request.
    Recorder& recorder() { return recorder_; }

    // Switching on and off
    bool OnPiano();
    bool OffPiano();

    // Instruments, devices, channels and sound values. The changes up to RightPan but
    // ChangeMidiVolume end asking the control for the focus (focusWanted), ChangeMusical only
    // when it ran to the end: the keys play on after a button, a bar or a command key.
    void ChangeMusical(std::int16_t musical);
    void PrevMusical();
    void NextMusical();
    void PrevDevice();
    void NextDevice();
    void PrevChannel();
    void NextChannel();
    void ChangeChannel(std::int16_t channel);
    void ChangeBender(std::int16_t bender);
    void ChangeVolume(std::int16_t volume);
    void ChangeMidiVolume(std::int16_t midiVolume);
    void UpOctave();
    void DownOctave();
    void ChangePan(std::int16_t pan);
    void LeftPan() { ChangePan(0); }
    void CenterPan() { ChangePan(64); }
    void RightPan() { ChangePan(127); }
    void MuteKeyStopNote();
    void KeyBoardLayout(std::int32_t layout);
    std::int16_t GetChannelMusical() const { return s_.currentMusical(); }
    void setChannelMusical(std::int16_t musical) { s_.currentMusical() = musical; }
    std::int16_t Bender() const;
    std::int16_t MidiVolume() const;
    void SendAllSoundOff();

    // The stored design-time properties; showing them is the control's part.
    void setKeyStyle(std::int32_t style) { s_.KeyStyle = static_cast<std::int16_t>(style); }
    void setKeyPlaying(bool on) { s_.KeyPlaying = on; }
    void setBorderStyle(std::int32_t style) { s_.BorderStyle = static_cast<std::int16_t>(style); }
    void setBackcolor(std::uint32_t color) { s_.Backcolor = color; }

    // What the entries of the menu form ask for.
    void SelectDevice(int entry);  // "Midi Device"
    void selectChannel(int entry); // "Channel": tick, ChannelIndex and SavedChannel
    void chooseLayout(int entry);  // "Keyboard Layout"
    void chooseChord(int entry);   // "Piano Code"
    void chooseKeySet(int entry);  // "Key Change"
    void ResetKeyTable();

    // Computer keyboard. KeyCode is a virtual-key code, Shift the shift state (1 Shift, 2 Ctrl,
    // 4 Alt).
    void KeyDown(std::int16_t keyCode, std::int16_t shift) { handleKeyDown(keyCode, shift); }
    void KeyUp(std::int16_t keyCode, std::int16_t shift);
    // The key events of the control: like KeyDown and KeyUp, and they remember which keys are
    // held, so releaseHeldKeys can let them go when the keyboard goes to another widget.
    void computerKeyPress(int keyCode, int shift);
    void computerKeyRelease(int keyCode, int shift);
    void releaseHeldKeys();
    void KeyNoteOn(std::int16_t key);
    void KeyNoteOff(std::int16_t key);
    void SendKeyPressure(std::int16_t key);
    // A message from the MIDI input, played as this keyboard plays: on its channel, while it
    // is switched on and neither the demo plays nor the device is lost.
    void playInput(std::uint32_t message);

    // On-screen keys: mouse playing, chords, tips. Keys are key indexes.
    void MouseNoteOn(std::int16_t key);
    void MouseNoteOff(std::int16_t key);
    void ChordOn(std::int16_t key);
    void ChordOff(std::int16_t key);
    void MakeKeyTip(std::int16_t key);
    void keyDragOver(int key, int state);
    void keyDragDrop(int key);
    // The down-marker of a key in the set of the current KeyStyle; false outside 0..48.
    bool isKeyDown(int key) const;
    // All markers of one key set up, the keys' looks left as they are.
    void clearMarkers(int keySet);

    // Demo player
    void OnDemoPlay() { demo_.OnDemoPlay(); }
    void OffDemoPlay() { demo_.OffDemoPlay(); }
    void DemoPlayStop() { demo_.DemoPlayStop(); }
    // Press and release a key as played: with the mouse's look while KeyPlaying is on, else
    // as from the computer keyboard (marked, not shown).
    void DemoStartNote(std::int16_t key) override;
    void DemoStopNote(std::int16_t key) override;
    void DemoTimerInterval(std::int32_t interval) override;
    bool DemoPlay() const override { return s_.DemoPlay; }

signals:
    // Key `key` of set `keySet` is to look pressed (down) or released, pointer included.
    void keyShown(int keySet, int key, bool down);
    // Keys 43 to 48 of both sets take the mouse, or not ("2 UP").
    void topKeysEnabled(bool enabled);
    // The control is to take the input focus (the changes above and the demo's start and
    // stop end so).
    void focusWanted();
    // The open device stopped working or works again without a new selection: DeviceError
    // changed.
    void deviceStatusChanged();
    // A program change at the MIDI input chose instrument `musical` (1..128): the selector is
    // to choose it as a click on it would.
    void instrumentChosen(std::int16_t musical);
    // The octave or the channel changed: each key plays another note, or strikes a drum.
    void keyNotesChanged();

private:
    friend struct KlavoraTestAccess;

    // The one place that writes the current channel.
    void SetChannelIndex(std::int16_t channel) override;
    void stepMusical(int delta);
    void stepChannel(int delta);
    void stepOctave(int delta);
    void setOctave(std::int16_t baseNote, const QString& name);
    int currentSet() const;
    void markKey(int key, bool down, bool show);
    // Draws the key of an input note down or up, when it is on screen at this octave.
    void showInputNote(int note, bool down);
    void releaseInputNotes();
    // Sends the offs of the notes held at the input, each on its channel, and forgets them.
    void endInputNotes();
    // A program change at the input: chosen through the selector (instrumentChosen).
    void chooseInputProgram(int program);
    // A key-down of the computer keyboard; the key index it pressed, -1 for none.
    int handleKeyDown(int keyCode, int shift);
    // The output said its device went away or came back.
    void followDeviceHealth();

    // What the demo player works (the rest of DemoKeyboard is above).
    bool PianoOn() const override { return s_.PianoOn; }
    void SetDemoPlay(bool on) override { s_.DemoPlay = on; }
    std::int16_t Volume() const override { return s_.Volume; }
    void SetVolume(std::int16_t velocity) override { s_.Volume = velocity; }
    std::int16_t BaseNote() const override { return s_.BaseNote; }
    void SetBaseNote(std::int16_t note) override { s_.BaseNote = note; }
    std::int16_t ChannelIndex() const override { return s_.ChannelIndex; }
    std::int16_t ChannelMusical(std::int16_t index) const override;
    void SetChannelMusical(std::int16_t index, std::int16_t musical) override;
    void RefreshMusicalName() override;
    void SendProgramChange() override;
    void PauseSeconds(float seconds) override;
    bool DemoTimerEnabled() const override { return demoTimer_.isActive(); }
    void SetDemoTimerEnabled(bool enabled) override;
    bool KeyIsDown(std::int16_t key) const override { return isKeyDown(key); }
    void ReleaseAllKeys() override;
    void PianoSetFocus() override { emit focusWanted(); }

    platform::Services& services_;
    KeyboardState s_;
    Recorder recorder_;
    std::unique_ptr<modUKlavora> out_;
    QTimer demoTimer_;
    modUDemoPlay::DemoPlayer demo_{*this};
    // Computer keys down now, in press order: virtual-key code and the key index it played.
    std::vector<std::pair<int, int>> heldKeys_;
    // Notes held at the MIDI input, the keys drawn down for them (-1: not on screen), so an
    // octave step meanwhile lets the right key up, and the channels they sound on.
    struct InputNote {
        int note;
        int key;
        int channel;
    };
    std::vector<InputNote> inputNotes_;
    // A program change at the input is being chosen through the selector, whose choice then
    // sends it (without its all sound off).
    bool choosingFromInput_ = false;
    bool programSentFromInput_ = false;
};
