#pragma once
// frmMain: the program's one window and the owner of everything in it. Loading it runs the
// start-up sequence; unloading it runs the shutdown sequence and ends the program. frmMain.cpp
// builds the window, wires its widgets to their handlers, runs start-up and shutdown and
// keeps the settings. The handlers live in three parts, each a class of its own file that
// works the window's widgets:
//   StripCommands    the keyboard's side: glyph buttons, status labels and tips, the
//                    instrument selector, the command keys
//   JukeboxCommands  the jukebox's side: the switch to it, its transport, list, title, bar
//                    and open dialog
//   WindowCommands   the window's behaviours: popup menu, About, readme, move, on top, icon

#include "MainSettings.h"
#include "ShellState.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "volume/modVolumeLine.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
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
class frmOption;
class MainMenu;
class Metronome;
class SkinWidget;
class VolumeBar;
class VolumeBars;
class modButtonDownUp;
class modClipCousor;
class RecordCommand;
class StripCommands;
class JukeboxCommands;
class WindowCommands;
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
    static int AnimationOrigin();

    ShellState& shell() { return shell_; }
    bool unloaded() const { return unloaded_; }

    // The parts that hold the handlers.
    StripCommands& strip() { return *strip_; }
    const StripCommands& strip() const { return *strip_; }
    JukeboxCommands& jukeboxCommands() { return *jukeboxCommands_; }
    WindowCommands& windowCommands() { return *windowCommands_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class StripCommands;
    friend class JukeboxCommands;
    friend class WindowCommands;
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

    void BuildWidgets();
    void PrepareFirstPaint();
    void BuildJukebox();
    void WireEvents();
    void PlaceWindow(QPointF position);
    MainSettings CurrentSettings() const;
    void LoadMainSettings();
    void SaveMainSettings();
    modVolumeLine::VolumeLineState volumeLine_;
    modClipCousor* clipCursor_ = nullptr;
    std::unique_ptr<modButtonDownUp> buttonLooks_;
    VolumeBars* volumeBars_ = nullptr;
    std::unique_ptr<QStyle> selectorStyle_;

    platform::Services& services_;
    ShellState shell_;
    bool unloaded_ = false;
    std::unique_ptr<StripCommands> strip_;
    std::unique_ptr<JukeboxCommands> jukeboxCommands_;
    std::unique_ptr<WindowCommands> windowCommands_;
};
