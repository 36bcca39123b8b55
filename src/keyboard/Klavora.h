#pragma once
// Klavora: the 49-key keyboard instrument. It shows the keys, plays them from the computer
// keyboard and the mouse, and drives the MIDI output through its public members.

#include "KeyboardState.h"
#include "modUKlavora.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace platform {
class PropertyBag;
struct Services;
} // namespace platform
class frmUDeviceMenu;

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

    // Internals shared with the menu form and the tests
    KeyboardState& state() { return s_; }
    const KeyboardState& state() const { return s_; }
    modUKlavora& output() { return *out_; }
    frmUDeviceMenu& menu() { return *menu_; }
    QWidget* picKeyBack = nullptr;
    QWidget* picPicKeyBack = nullptr;
    std::array<QWidget*, KeyCount> Key{};
    std::array<QWidget*, KeyCount> picKey{};
    QTimer tmrDemoPlay;

signals:
    void Click(std::int16_t Index);
    void MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyKeyStyle();
    void ApplyBackground();
    void SetTopKeysEnabled(bool enabled);
    void InitKeys();
    void Focus();
    void StepChannel(int delta);

    platform::Services& services_;
    KeyboardState s_;
    std::unique_ptr<frmUDeviceMenu> menu_;
    std::unique_ptr<modUKlavora> out_;
};
