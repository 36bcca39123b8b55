#pragma once
// Klavora: the 49-key keyboard instrument. It shows the keys, plays them from the computer
// keyboard and the mouse, and drives the MIDI output through its public members.

#include "KeyboardState.h"
#include "MousePlay.h"
#include "PianoKey.h"
#include "modUKlavora.h"

#include <QCursor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class PropertyBag;
struct Services;
} // namespace platform
class frmUDeviceMenu;
class QMouseEvent;

class Klavora : public QWidget {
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

    // Properties
    std::int16_t Channel() const { return s_.ChannelIndex + 1; }
    std::int16_t ChannelMusical() const { return GetChannelMusical(); }
    void setChannelMusical(std::int16_t iChannel) { s_.currentMusical() = iChannel; }
    QString DeviceName() const { return s_.DeviceName; }
    QString DeviceChangeErr() const { return s_.DeviceError ? "Change Device" : "Ready"; }
    QString MusicalName() const { return s_.MusicalName; }
    QString KeyTip() const { return s_.KeyTip; }
    QString Octave() const { return s_.OctaveName; }
    std::int16_t Volume() const { return s_.Volume; }
    std::int16_t Pan() const { return s_.PanValue; }
    std::int16_t Bender() const;
    std::int16_t MidiVolume() const;
    bool DemoPlay() const { return s_.DemoPlay; }
    std::int16_t KeyStyle();
    void setKeyStyle(std::int32_t Style);
    bool KeyPlaying() const { return s_.KeyPlaying; }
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

    // Internals shared with the menu form and the tests
    KeyboardState& state() { return s_; }
    const KeyboardState& state() const { return s_; }
    modUKlavora& output() { return *out_; }
    frmUDeviceMenu& menu() { return *menu_; }
    QWidget* picKeyBack = nullptr;
    QWidget* picPicKeyBack = nullptr;
    std::array<PianoKey*, KeyCount> Key{};    // check-box keys, shown while KeyStyle is 0
    std::array<PianoKey*, KeyCount> picKey{}; // picture keys, shown while KeyStyle is 1
    QTimer tmrDemoPlay;
    QCursor imgHand;     // a key that is up
    QCursor imgHanddown; // a key that is down, and the drag icon

signals:
    void Click(std::int16_t Index);
    void MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyKeyStyle();
    void ApplyBackground();
    void SetTopKeysEnabled(bool enabled);
    void InitKeys();
    void LayoutKeyBacks();
    void Focus();
    void StepChannel(int delta);

    // The key widget of the current KeyStyle, nullptr outside keys 0..48.
    PianoKey* CurrentKey(int key) const;
    bool IsKeyDown(int key) const;
    void ShowKeyDown(PianoKey* w);
    void ShowKeyUp(PianoKey* w);
    // A key-down of the computer keyboard; the key index it pressed, -1 for none.
    int HandleKeyDown(int keyCode, int shift);
    void ReleaseHeldKeys();

    // Handlers of both key arrays.
    void KeyDragOver(int Index, int State);
    void KeyDragDrop(int Index);
    void KeyMouseDown(PianoKey* key, QMouseEvent* event);
    void KeyMouseMove(PianoKey* key, QMouseEvent* event);
    void KeyMouseUp(PianoKey* key, QMouseEvent* event);
    int KeyUnderPointer(const QPointF& globalPos) const;
    void EndDrag(int dropKey);
    enum class HostEvent { MouseDown, MouseMove, MouseUp };
    void RaiseMouseEvent(HostEvent which, PianoKey* key, int button, QMouseEvent* event);

    platform::Services& services_;
    KeyboardState s_;
    std::unique_ptr<frmUDeviceMenu> menu_;
    std::unique_ptr<modUKlavora> out_;
    std::array<QWidget*, 2> keyClient_{}; // the inner area of each key background
    MousePlay::DragTracker drag_;
    // Computer keys down now, in press order: virtual-key code and the key index it played.
    std::vector<std::pair<int, int>> heldKeys_;
};
