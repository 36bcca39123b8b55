#pragma once
// Klavora: the 49-key keyboard control. Behind its public members sit two parts it wires
// together: the KeyboardInstrument, which keeps the state and sends every message, and the
// KeyView, which shows the keys and reports the mouse on them as key indexes. The host's
// MouseDown, MouseMove and MouseUp are the skinned widget's, with the key index.
//
// Its public members are the control's interface as the keyboard's design gives it. The
// program itself does not call ChangeChannel, ChangePan, Pan, MusicalName, KeyBoardLayout,
// KeyPlaying, BorderStyle, Backcolor and setBackcolor, setChannelMusical, InitProperties,
// WriteProperties, ResetKeyTable, KeyDown and KeyUp, KeyNoteOn and KeyNoteOff,
// SendKeyPressure, MouseNoteOn and MouseNoteOff, ChordOn and ChordOff, DrawKeyUp and
// DrawKeyDown or MakeKeyTip from outside: they stay, part of the control's interface.

#include "widgets/SkinnedWidget.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class KeyRepeatGate;
class PropertyBag;
struct Services;
} // namespace platform
class KeyboardInstrument;
class KeyboardState;
class KeyView;
class Recorder;
class frmUDeviceMenu;
struct KlavoraTestAccess;

class Klavora : public platform::SkinnedWidget {
    Q_OBJECT
public:
    static constexpr int KeyCount = 49;

    Klavora(platform::Services& services, QWidget* parent = nullptr);
    ~Klavora() override;

    // Switching on and off
    bool OnPiano();
    bool OffPiano();

    // Instruments, devices, channels
    void ChangeMusical(std::int16_t MusicalNumber);
    void PrevMusical();
    void NextMusical();
    void PrevDevice();
    void NextDevice();
    void PrevChannel();
    void NextChannel();
    void ChangeChannel(std::int16_t iChannel);

    // Sound values
    void ChangeBender(std::int16_t iBender);
    void ChangeVolume(std::int16_t VolumeNum);
    void ChangeMidiVolume(std::int16_t MidiVolumeNum);
    void UpOctave();
    void DownOctave();
    void ChangePan(std::int16_t PanVal);
    void LeftPan();
    void CenterPan();
    void RightPan();
    void MuteKeyStopNote();
    void PianoSetFocus();
    void KeyBoardLayout(std::int32_t eStyle);
    std::int16_t GetChannelMusical() const;

    // Demo player
    void OnDemoPlay();
    void OffDemoPlay();
    void DemoPlayStop();
    void DemoStartNote(std::int16_t iKey);
    void DemoStopNote(std::int16_t iKey);
    void DemoTimerInterval(std::int32_t iInterval);

    // The state, read only: the shell writes the channel settings with its own at the close.
    const KeyboardState& State() const;
    // What the keyboard sends, recorded on request.
    Recorder& GetRecorder();

    // Properties
    std::int16_t Channel() const;
    std::int16_t ChannelMusical() const { return GetChannelMusical(); }
    void setChannelMusical(std::int16_t iChannel);
    QString DeviceName() const;
    // The open device's state; DeviceChangeErr is its text ("Ready", "Change Device").
    enum class DeviceStatus { Ready, ChangeDevice };
    DeviceStatus GetDeviceStatus() const;
    QString DeviceChangeErr() const;
    QString MusicalName() const;
    QString KeyTip() const;
    QString Octave() const;
    std::int16_t Volume() const;
    std::int16_t Pan() const;
    std::int16_t Bender() const;
    std::int16_t MidiVolume() const;
    bool DemoPlay() const;
    std::int16_t KeyStyle();
    void setKeyStyle(std::int32_t Style);
    bool KeyPlaying() const;
    void setKeyPlaying(bool bKeyPlaying);
    std::int16_t BorderStyle();
    void setBorderStyle(std::int32_t Style);
    std::uint32_t Backcolor();
    void setBackcolor(std::uint32_t Color);

    // The host form's property bag
    void InitProperties();
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag);

    // Computer-keyboard slots
    void ResetKeyTable();

    // Computer-keyboard input. KeyCode is a virtual-key code, Shift the shift state (1 Shift,
    // 2 Ctrl, 4 Alt). The key events of the control come here.
    void KeyDown(std::int16_t KeyCode, std::int16_t Shift);
    void KeyUp(std::int16_t KeyCode, std::int16_t Shift);
    // One key as played from the computer keyboard (and by the demo while KeyPlaying is off).
    void KeyNoteOn(std::int16_t key);
    void KeyNoteOff(std::int16_t key);
    // The polyphonic key pressure message for a key index, not checked.
    void SendKeyPressure(std::int16_t key);

    // On-screen keys and mouse playing
    void MouseNoteOn(std::int16_t key);
    void MouseNoteOff(std::int16_t key);
    void ChordOn(std::int16_t key);
    void ChordOff(std::int16_t key);
    void DrawKeyUp(std::int16_t key);
    void DrawKeyDown(std::int16_t key);
    void MakeKeyTip(std::int16_t key);

    // Lets the computer keys held now go (their note offs sent) before something else takes
    // the keyboard, such as a menu; their repeats stay silent until a real release. Returns
    // their virtual-key codes.
    std::vector<int> LetGoHeldKeys();

signals:
    void Click(std::int16_t Index);
    void PropertyChanged(const QString& name);
    // The device went away or came back: DeviceChangeErr changed.
    void DeviceStatusChanged();
    // A program change at the MIDI input chose instrument `musical` (1..128).
    void InstrumentChosen(std::int16_t musical);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The key view covers the control: mouse events reach the host from the keys only.
    void onMouseDown(std::int16_t, std::int16_t, float, float) override {}
    void onMouseMove(std::int16_t, std::int16_t, float, float) override {}
    void onMouseUp(std::int16_t, std::int16_t, float, float) override {}

private:
    friend struct KlavoraTestAccess;

    void Wire();
    void ApplyKeyStyle();
    void ApplyBackground();
    void InitKeys();
    void Focus();
    void ShowKeyMenu(const QPoint& global);

    std::unique_ptr<KeyboardInstrument> instrument_;
    KeyView* view_ = nullptr;
    std::unique_ptr<frmUDeviceMenu> menu_;
    std::unique_ptr<platform::KeyRepeatGate> keyGate_;
};
