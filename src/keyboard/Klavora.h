#pragma once
// Klavora: the 49-key keyboard control. Behind it sit two parts it wires together: the
// KeyboardInstrument, which keeps the state, decides every note and setting and sends every
// message, and the KeyView, which shows the keys and reports the mouse on them as key indexes.
// The host's MouseDown, MouseMove and MouseUp are the skinned widget's, with the key index.
//
// The keyboard's procedures (switching on and off, instruments, devices, channels, octaves,
// sound values, the demo, keys played by code, mouse and chord) are the instrument's, called
// through instrument(). The control itself holds what is a control's: its properties, its
// property bag, drawing a key, the focus, its key menu, and the computer keyboard of its window.
//
// The computer keyboard: every key event of the control's window comes to the control's one
// key gate first (an application event filter, as the window's key preview): the virtual-key
// code of the physical key, the repeat decided from the event order, then the window's command
// keys (SetCommandKeys), then, for a key the control itself receives, the note.

#include "widgets/SkinnedWidget.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QKeyEvent;
namespace platform {
class KeyRepeatGate;
class PropertyBag;
struct Services;
} // namespace platform
class KeyboardInstrument;
class KeyboardState;
class KeyView;
class frmUDeviceMenu;
struct KlavoraTestAccess;

class Klavora : public platform::SkinnedWidget {
    Q_OBJECT
public:
    static constexpr int KeyCount = 49;

    Klavora(platform::Services& services, QWidget* parent = nullptr);
    ~Klavora() override;

    // The instrument behind the control, for every procedure of the keyboard.
    KeyboardInstrument& instrument() { return *instrument_; }
    const KeyboardInstrument& instrument() const { return *instrument_; }

    void PianoSetFocus();

    // Properties
    std::int16_t Channel() const;
    std::int16_t ChannelMusical() const;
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

    // A key of the set shown, drawn up or down without playing it.
    void DrawKeyUp(std::int16_t key);
    void DrawKeyDown(std::int16_t key);

    // The window's command keys: run for every key of the window before its note, the key-up
    // for a real release only. KeyCode is a virtual-key code, Shift the shift state (1 Shift,
    // 2 Ctrl, 4 Alt).
    using CommandKey = std::function<void(int keyCode, int shift)>;
    void SetCommandKeys(CommandKey keyDown, CommandKey keyUp);
    // Lets every computer key held now go before something else takes the keys (a menu, another
    // widget): their notes stop, and their repeats stay silent until a real release. For a menu
    // of the window, their command key-ups run first, with no modifiers. Returns their
    // virtual-key codes.
    enum class LetGo { NotesOnly, WithCommandKeyUps };
    std::vector<int> LetGoHeldKeys(LetGo how = LetGo::NotesOnly);
    // The keys let go whose real release went elsewhere (to a menu, another window) are
    // forgotten, so their next press plays: called when the keys come back.
    void ForgetReleasedKeys();

signals:
    void Click(std::int16_t Index);
    void PropertyChanged(const QString& name);
    // The device went away or came back: DeviceChangeErr changed.
    void DeviceStatusChanged();
    // A program change at the MIDI input chose instrument `musical` (1..128).
    void InstrumentChosen(std::int16_t musical);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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

    // Where a key event goes: to the window's command keys, to the keyboard's notes, or both.
    struct KeyTarget {
        bool window = false;
        bool keyboard = false;
    };

    void Wire();
    void ApplyKeyStyle();
    void ApplyBackground();
    void InitKeys();
    void Focus();
    void ShowKeyMenu(const QPoint& global);
    KeyTarget TargetOf(QObject* watched, const QKeyEvent& event) const;
    void KeyPressed(int keyCode, int shift, const QKeyEvent& event, KeyTarget target);
    void KeyReleased(int keyCode, int shift, const QKeyEvent& event, KeyTarget target);
    void KeyWentUp(int keyCode, int shift);

    std::unique_ptr<KeyboardInstrument> instrument_;
    KeyView* view_ = nullptr;
    std::unique_ptr<frmUDeviceMenu> menu_;
    std::unique_ptr<platform::KeyRepeatGate> keyGate_;
    std::map<int, KeyTarget> releasedTo_; // where each key's last release went
    CommandKey commandKeyDown_, commandKeyUp_;
};
