/*
 * Carries out what the user does with the jukebox: switching the window between keyboard and
 * jukebox, the mouse on the list, title and position bar, the open dialog and the transport
 * buttons. The object owns only the dialog; the mode, the widgets and the player belong to the
 * main window and are reached through it. Most handlers just pass the action on, either to the
 * player for play, pause and stop or to the jukebox panel for files, steps and seeking.
 */
#include "JukeboxCommands.h"

#include "Accessibility.h"
#include "GlyphButton.h"
#include "MainMenu.h"
#include "Metronome.h"
#include "RecordCommand.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "StripCommands.h"
#include "WindowCommands.h"
#include "frmMain.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "media/JukeboxPanel.h"
#include "media/MMedia.h"
#include "media/modJukebox.h"
#include "modButtonDownUp.h"
#include "modFrmMove.h"
#include "platform/input/MouseCodes.h"
#include "platform/midi/Midi.h"
#include "ui/clsCommonDialog.h"
#include "volume/VolumeBar.h"
#include "volume/VolumeBars.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

namespace {
using platform::LeftButton;
using platform::RightButton;
namespace B = StripButton;
namespace L = StatusLabel;
} // namespace

JukeboxCommands::JukeboxCommands(frmMain& window)
    : w_(window), commonDialog_(std::make_unique<clsCommonDialog>()) {}

// Defined here, where clsCommonDialog is a complete type, as the unique_ptr needs to delete it.
JukeboxCommands::~JukeboxCommands() = default;

// ---- the switch ----

void JukeboxCommands::mnuJukebox_Click() {
    Klavora* const keyboard = w_.Klavora1;
    // Read before anything changes, since the steps below need the old state. SwitchJukeboxMode
    // goes by the JukeboxMode flag instead, so a visible keyboard and a cleared flag have to go
    // together.
    const bool toJukebox = keyboard->isVisible();
    SwitchJukeboxMode();
    keyboard->setVisible(!toJukebox);
    Accessibility::KeyboardShownOrHidden(w_); // the jukebox's controls show, or not
    // The menu item names the mode that the next click leads to, not the present one.
    w_.mnuFile->mnuJukebox->setText(toJukebox ? "Piano" : "Jukebox");
    // The focus moves last, after the keyboard is hidden or shown, so that the keys go to the part
    // now in use.
    if (toJukebox)
        w_.lstJukebox->setFocus(Qt::OtherFocusReason);
    else
        keyboard->PianoSetFocus();
}

void JukeboxCommands::SwitchJukeboxMode() {
    // Touches only the piano volume bars and the buttons whose row is not marked for the jukebox;
    // the marked ones keep their state in both modes.
    const auto setKeyboardControls = [this](bool enabled) {
        for (int i = 0; i < B::Count; ++i)
            if (!StripButtons::Rows[i].jukebox) w_.lblButton[i]->setEnabled(enabled);
        for (VolumeBar* bar : w_.picPianoVolume)
            bar->setEnabled(enabled);
    };
    ShellState& shell = w_.shell_;
    if (!shell.JukeboxMode) {
        w_.recording_->stop(); // written before the keyboard goes, so the jukebox finds it
        w_.Klavora1->instrument().OffPiano();
        w_.lblJukeboxTip->setText("Jukebox");
        shell.JukeboxMode = true;
        setKeyboardControls(false);
        w_.picPosition->DrawPositionBarAt(0);
        return;
    }
    shell.JukeboxMode = false;
    w_.jukebox_->UnloadJukebox(); // the media closed, the list cleared, nothing loaded
    w_.Klavora1->instrument().OnPiano();
    // Both labels get fixed start texts and not what they showed before the jukebox, just as the
    // loop below puts two volume bars back to their start positions.
    w_.lblpiano[L::DeviceName]->setText(Midi::MapperCaption);
    w_.lblpiano[L::OctaveName]->setText("BASE");
    setKeyboardControls(true);
    // The MIDI volume bar follows the device by its timer.
    for (int bar : {modVolumeLine::PianoVolumeBar, modVolumeLine::BenderBar})
        w_.volumeBars_->SetVolumeBarFromY(bar, modVolumeLine::StartPositions[bar], false, false);
}

// ---- the jukebox's widgets ----

void JukeboxCommands::lstJukebox_Click() {
    w_.jukebox_->lstJukebox_Click();
}

void JukeboxCommands::lstJukebox_MouseDown(int button) {
    // The pressed cursor lasts until lstJukebox_MouseUp gets the same button and sets the other
    // one.
    if (button == LeftButton) w_.lstJukebox->setCursor(w_.imgMouseDown);
}

void JukeboxCommands::lstJukebox_MouseMove() {
    w_.lblpiano[L::TipBar]->setText("List Jukebox");
}

void JukeboxCommands::lstJukebox_MouseUp(int button) {
    if (button == LeftButton) w_.lstJukebox->setCursor(w_.imgMouseUp);
}

void JukeboxCommands::lblJukeboxTip_MouseDown(int button) {
    if (button == LeftButton) modFrmMove::FormMove(w_);
}

void JukeboxCommands::lblJukeboxTip_MouseMove() {
    // The pointer is on the title and so over none of the strip's buttons.
    w_.strip().DrawButtonHover(modButtonDownUp::NoButton);
    w_.lblpiano[L::TipBar]->setText("Jukebox");
}

void JukeboxCommands::lblJukeboxTip_MouseUp(int button) {
    if (button == RightButton) w_.windowCommands().ShowMainMenu();
}

void JukeboxCommands::picPosition_MouseDown(int button, float x) {
    if (button != LeftButton) return;
    w_.picPosition->setCursor(w_.imgMouseDown);
    // Pressing and dragging only redraw the bar; the file's position changes once, when
    // picPosition_MouseUp seeks.
    w_.picPosition->DrawPositionBarAt(x);
}

void JukeboxCommands::picPosition_MouseMove(int button, float x) {
    // Without a button the move is a hover and only sets the tip; with the left one it is a drag.
    if (button == 0)
        w_.lblpiano[L::TipBar]->setText("Position change");
    else if (button == LeftButton)
        w_.picPosition->DrawPositionBarAt(x);
}

void JukeboxCommands::picPosition_MouseUp(int button, float x) {
    if (button == LeftButton) {
        w_.picPosition->setCursor(w_.imgMouseUp);
        // The panel gets the place of the release together with the length of the media, which it
        // needs to turn one into a position in the other.
        w_.jukebox_->SeekPositionBar(x, w_.Jukebox->Length());
    } else if (button == RightButton) {
        w_.windowCommands().ShowMainMenu();
    }
}

// The program's one common dialog, so each open starts at the file and filter chosen last.
JukeboxChoice JukeboxCommands::ShowJukeboxOpenDialog() {
    clsCommonDialog& dialog = *commonDialog_;
    dialog.sethwnd(&w_);
    dialog.setFlags(OpenFileFlags::HideReadOnly);
    dialog.setFilter(modJukebox::OpenFilter);
    // A cancel is not to be raised as an error, so the empty file name checked below stands for no
    // choice.
    dialog.setCancelError(false);
    try {
        dialog.ShowOpen();
    } catch (const CommonDialogError&) {
        return {}; // a dialog that failed opens nothing, as a cancel
    }
    if (dialog.FileName().isEmpty()) return {};
    // A later cancelled dialog still starts in this folder.
    dialog.setInitDir(QFileInfo(dialog.FileName()).absolutePath());
    return {dialog.FileName(), dialog.FileTitle()};
}

// ---- the transport ----

// The transport acts on a loaded jukebox only; open acts always.
void JukeboxCommands::PlayCommand() {
    if (w_.jukebox_->JukeboxLoaded()) w_.Jukebox->mmPlay();
}
void JukeboxCommands::PauseCommand() {
    if (w_.jukebox_->JukeboxLoaded()) w_.Jukebox->mmPause();
}
void JukeboxCommands::StopCommand() {
    if (w_.jukebox_->JukeboxLoaded()) w_.Jukebox->mmStop();
}
void JukeboxCommands::PrevFileCommand() {
    // The argument gives the direction: true goes back a file, false goes on to the next.
    if (w_.jukebox_->JukeboxLoaded()) w_.jukebox_->PlayNextFile(true);
}
void JukeboxCommands::NextFileCommand() {
    if (w_.jukebox_->JukeboxLoaded()) w_.jukebox_->PlayNextFile(false);
}
void JukeboxCommands::OpenCommand() {
    w_.jukebox_->OpenJukeboxFile();
}

// Holding rewind or forward pauses the metronome and steps on and on; the release lets the
// metronome run again, makes the last step and plays on if the steps paused the file.
void JukeboxCommands::RewindPress() {
    // Paused even with nothing loaded, because RewindCommand resumes without checking either; the
    // press and the release have to stay a pair. Forward works the same way.
    w_.metronome_->pause();
    if (w_.jukebox_->JukeboxLoaded()) w_.jukebox_->PositionRepeat(B::Rewind, true);
}
void JukeboxCommands::ForwardPress() {
    w_.metronome_->pause();
    if (w_.jukebox_->JukeboxLoaded()) w_.jukebox_->PositionRepeat(B::Forward, true);
}
void JukeboxCommands::RewindCommand() {
    w_.metronome_->resume();
    w_.jukebox_->StepButtonUp(B::Rewind);
}
void JukeboxCommands::ForwardCommand() {
    w_.metronome_->resume();
    w_.jukebox_->StepButtonUp(B::Forward);
}

void JukeboxCommands::AutoPlayCommand() {
    // The player holds this setting, so the toggle reads it there and writes back the opposite; no
    // copy is kept here that could differ.
    w_.Jukebox->setAutoplay(!w_.Jukebox->Autoplay());
}
void JukeboxCommands::RepeatCommand() {
    w_.Jukebox->setRepeat(!w_.Jukebox->Repeat());
}
void JukeboxCommands::RandomPlayCommand() {
    // Random order is kept by the jukebox panel, which picks the next file, and not by the player
    // as the two settings above are.
    w_.jukebox_->setJukeboxRandom(!w_.jukebox_->JukeboxRandom());
}
