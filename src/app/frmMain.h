#pragma once
// frmMain: the program's one window. Loading it runs the start-up sequence; unloading it
// runs the shutdown sequence and ends the program. One class in two source files on
// purpose: frmMain.cpp builds the window and runs start-up and shutdown, frmMainEvents.cpp
// holds its event handlers and the glyph buttons' commands.

#include "MainSettings.h"
#include "ShellState.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "volume/modVolumeLine.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class clsCommonDialog;
class QStyle;
class QLabel;
class QListWidget;
class GlyphButton;
class Klavora;
class MMedia;
class JukeboxMediaControl;
class JukeboxPanel;
class PositionBarView;
class modJukebox;
struct JukeboxChoice;
class frmOption;
class MainMenu;
class Metronome;
class SkinWidget;
class VolumeBar;
class VolumeBars;
class clsComboBox32;
class modButtonDownUp;
class modClipCousor;
class RecordCommand;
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
    void mnuAbout_Click();
    void Form_KeyDown(int key, int shift);
    void Form_KeyUp(int key, int shift);
    void ShowTip(int tip);
    // The text of tip number `tip` as the tip bar would show it now.
    QString TipText(int tip) const;
    // A left click on lblButton(index) made without the pointer (for assistive technologies):
    // its press and its release command, as a click runs them; a disabled button does nothing.
    void ClickButton(int index);
    void ShowMainMenu();
    static int AnimationOrigin();
    void mnuJukebox_Click();
    void SwitchJukeboxMode();
    void DrawButtonHover(int index);
    void ClearHoverOutside();
    // The jukebox's widgets
    void lstJukebox_Click();
    void lstJukebox_MouseDown(int button);
    void lstJukebox_MouseMove();
    void lstJukebox_MouseUp(int button);
    void lblJukeboxTip_MouseDown(int button);
    void lblJukeboxTip_MouseMove();
    void lblJukeboxTip_MouseUp(int button);
    void picPosition_MouseDown(int button, float x);
    void picPosition_MouseMove(int button, float x);
    void picPosition_MouseUp(int button, float x);
    // The open dialog of the jukebox's open button: the chosen file, or nothing when
    // cancelled. It starts where the last one ended, with the filter chosen last.
    JukeboxChoice ShowJukeboxOpenDialog();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct StripButtons;      // its rows name the buttons' commands below
    friend struct frmMainTestAccess; // the tests' one way to the widgets

    // Widgets
    SkinWidget* picKlavora = nullptr;
    Klavora* Klavora1 = nullptr;
    QListWidget* lstJukebox = nullptr;
    PositionBarView* picPosition = nullptr;
    QLabel* lblJukeboxTip = nullptr;
    std::array<VolumeBar*, 3> picPianoVolume{};
    QComboBox* cboMusical = nullptr;
    std::array<GlyphButton*, StripButton::Count> lblButton{};
    std::array<QLabel*, StatusLabel::Count> lblpiano{};
    QCursor imgMouseUp, imgMouseDown;
    QTimer tmrMidiVolumeSet;             // tmrPositionFF lives in the jukebox
    Metronome* metronome_ = nullptr;     // tmrTempo and tmrTempoFF live in it
    RecordCommand* recording_ = nullptr; // Ctrl+R, and the tip bar while it records
    MMedia* Jukebox = nullptr;
    std::unique_ptr<JukeboxMediaControl> jukeboxMedia_; // Jukebox as the jukebox drives it
    std::unique_ptr<JukeboxPanel> jukeboxPanel_;        // the list, title and bar
    modJukebox* jukebox_ = nullptr;                     // the playlist and its moves
    frmOption* option_ = nullptr;                       // the hidden form with the CD player
    MainMenu* mnuFile = nullptr;                        // the popup menu

    // Command-key state of the Shift+digit instrument choice
    bool DigitPending = false;
    bool DigitSelecting = false;
    std::int16_t DigitValue = 0;
    std::int16_t DigitMusical = 0;

    // The glyph buttons' commands, run from their rows (StripButtons.cpp)
    void RunButtonCommand(int index);
    void PrevDeviceCommand();
    void NextDeviceCommand();
    void PrevChannelCommand();
    void NextChannelCommand();
    void OctaveDownCommand();
    void OctaveUpCommand();
    void SpeakerLeftCommand();
    void SpeakerCenterCommand();
    void SpeakerRightCommand();
    void OnTopCommand();
    void IconCommand();
    void KeyStyleCommand();
    void KeyPlayCommand();
    void TempoUpPress();
    void TempoUpCommand();
    void TempoDownPress();
    void TempoDownCommand();
    void TempoCommand();
    void TimeCommand();
    void PauseMetronomePress(); // the metronome pauses while the button is held
    void PlayCommand();
    void PauseCommand();
    void StopCommand();
    void PrevFileCommand();
    void RewindPress();
    void RewindCommand();
    void ForwardPress();
    void ForwardCommand();
    void NextFileCommand();
    void OpenCommand();
    void AutoPlayCommand();
    void RepeatCommand();
    void RandomPlayCommand();
    void StepChannelCommand(bool next);
    void ShowDeviceName();
    void ShowChannel();
    void ShowOctave();

    void BuildWidgets();
    void PrepareFirstPaint();
    void BuildJukebox();
    void WireEvents();
    void PlaceWindow(QPointF position);
    MainSettings CurrentSettings() const;
    void LoadMainSettings();
    void SaveMainSettings();
    void FillMusicalList();
    void OpenReadme(int kind);
    bool ButtonPressed = false;
    modVolumeLine::VolumeLineState volumeLine_;
    modClipCousor* clipCursor_ = nullptr;
    std::unique_ptr<modButtonDownUp> buttonLooks_;
    VolumeBars* volumeBars_ = nullptr;
    std::unique_ptr<QStyle> selectorStyle_;
    std::unique_ptr<clsCommonDialog> commonDialog_; // the program's one file dialog
    // The selector's flat look: the list slot from the filling, the focus slot from
    // AttachMusicalCombo.
    std::unique_ptr<clsComboBox32> musicalListFlat_, musicalFocusFlat_;
    bool aboutShown_ = false; // the About command runs, from the demo's start to the close

    platform::Services& services_;
    ShellState shell_;
    bool unloaded_ = false;
};
