#pragma once
// frmMain: the program's one window. Loading it runs the start-up sequence; unloading it
// runs the shutdown sequence and ends the program.

#include "MainSettings.h"
#include "ShellState.h"
#include "volume/modVolumeLine.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QStyle;
class QLabel;
class QListWidget;
class GlyphButton;
class Klavora;
class MMedia;
class frmOption;
class Metronome;
class SkinWidget;
class VolumeBar;
class VolumeBars;
class modButtonDownUp;
class modClipCousor;
namespace platform {
struct Services;
}

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(platform::Services& services);
    ~frmMain() override;

    void Form_Load();
    void Form_Unload();
    void ShowMainWindow();
    void CloseMainWindow();

    ShellState& shell() { return shell_; }
    bool unloaded() const { return unloaded_; }

    // Widgets
    SkinWidget* picKlavora = nullptr;
    Klavora* Klavora1 = nullptr;
    QListWidget* lstJukebox = nullptr;
    QWidget* picPosition = nullptr;
    QLabel* lblJukeboxTip = nullptr;
    std::array<VolumeBar*, 3> picPianoVolume{};
    QComboBox* cboMusical = nullptr;
    std::array<GlyphButton*, 29> lblButton{};
    std::array<QLabel*, 17> lblpiano{};
    QCursor imgMouseUp, imgMouseDown;
    QTimer tmrPositionFF, tmrMidiVolumeSet;
    Metronome* metronome = nullptr; // tmrTempo and tmrTempoFF live in it
    MMedia* Jukebox = nullptr;
    frmOption* Option = nullptr; // the hidden form with the popup menu

    // Handlers of the widget sets, with the index of the widget
    void lblButton_MouseDown(int index, int button);
    void lblButton_MouseMove(int index);
    void lblButton_MouseUp(int index, int button);
    void lblpiano_MouseDown(int index, int button);
    void lblpiano_MouseMove(int index);
    void lblpiano_MouseUp(int index, int button);
    void picKlavora_MouseDown(int button);
    void picKlavora_MouseMove();
    void picKlavora_MouseUp(int button);
    void Klavora1_MouseMove();
    void cboMusical_Click();
    void AttachMusicalCombo();
    void Form_KeyDown(int key, int shift);
    void Form_KeyUp(int key, int shift);
    void ShowTip(int tip);
    void ShowMainMenu();
    static int AnimationOrigin();
    void mnuJukebox_Click();
    void SwitchJukeboxMode();
    void DrawButtonHover(int index);
    void ClearHoverOutside();

    // Command-key state of the Shift+digit instrument choice
    bool DigitPending = false;
    bool DigitSelecting = false;
    std::int16_t DigitValue = 0;
    std::int16_t DigitMusical = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void WireEvents();
    void PlaceWindow(QPointF position);
    MainSettings CurrentSettings() const;
    void LoadMainSettings();
    void SaveMainSettings();
    void FillMusicalList();
    void RunButtonCommand(int index);
    void StepChannelCommand(bool next);
    void OpenReadme(int kind);
    bool ButtonPressed = false;
    modVolumeLine::VolumeLineState volumeLine_;
    modClipCousor* clipCursor_ = nullptr;
    std::unique_ptr<modButtonDownUp> buttonLooks_;
    VolumeBars* volumeBars_ = nullptr;
    std::unique_ptr<QStyle> selectorStyle_;

    platform::Services& services_;
    ShellState shell_;
    bool unloaded_ = false;
};
