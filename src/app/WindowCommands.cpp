/*
 * Carries out the window's own commands by working the parts that frmMain owns; the one state kept
 * here is the flag guarding the About box. The menu and the About box both have to settle the
 * keyboard first: held keys are let go before the menu opens, and the demo is started before the
 * box. Background presses and releases also hand the focus back to the piano.
 */
#include "WindowCommands.h"

#include "GlyphButton.h"
#include "MainMenu.h"
#include "Metronome.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "StripCommands.h"
#include "frmMain.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "modButtonDownUp.h"
#include "modFrmMove.h"
#include "modOnTop.h"
#include "platform/Services.h"
#include "platform/desktop/Desktop.h"
#include "platform/input/KeyRepeat.h"
#include "platform/input/MouseCodes.h"
#include "ui/frmAbout.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <vector>

namespace {
using platform::LeftButton;
using platform::RightButton;
} // namespace

WindowCommands::WindowCommands(frmMain& window) : w_(window) {}

void WindowCommands::ShowMainMenu() {
    // Keys held now are let go first, and their repeats stay out of the menu.
    Klavora* const keyboard = w_.Klavora1;
    // The released keys are passed on to the menu call, and its callback lets the keyboard forget
    // them.
    const std::vector<int> held = keyboard->LetGoHeldKeys(Klavora::LetGo::WithCommandKeyUps);
    platform::ShowMenuWithKeysLetGo(*w_.mnuFile, QCursor::pos(), platform::MenuShow::Popup, held,
                                    [keyboard] { keyboard->ForgetReleasedKeys(); });
}

void WindowCommands::mnuAbout_Click() {
    // The demo's start pause keeps the window live: a second About then has nothing to add.
    if (aboutShown_) return;
    // Set before the demo starts, since events run during its pause and could bring a second About
    // command in here.
    aboutShown_ = true;
    Klavora* const keyboard = w_.Klavora1;
    if (!w_.shell_.JukeboxMode && keyboard->GetDeviceStatus() == Klavora::DeviceStatus::Ready)
        keyboard->instrument().OnDemoPlay();
    // The flag stays set on this path, so a later About command returns at once.
    if (w_.unloaded()) return; // the program closed during that pause
    // The selector is disabled while the box is up; the attachMusicalCombo hook below gives the
    // box a way to bring it back.
    w_.cboMusical->setEnabled(false);
    AboutHooks hooks;
    hooks.makeTopMost = [](QWidget* box) { modOnTop::SetTopMost(*box); };
    hooks.pauseMetronome = [this](bool paused) {
        paused ? w_.metronome_->pause() : w_.metronome_->resume();
    };
    hooks.jukeboxMode = [this] { return w_.shell_.JukeboxMode; };
    hooks.demoPlay = [keyboard] { return keyboard->DemoPlay(); };
    hooks.offDemoPlay = [keyboard] { keyboard->instrument().OffDemoPlay(); };
    hooks.attachMusicalCombo = [this] { w_.strip().AttachMusicalCombo(); };
    frmAbout about(*w_.services_.alerts, hooks, MELOTRIX_VERSION_MAJOR, MELOTRIX_VERSION_MINOR,
                   &w_);
    // Blocks until the box closes, so the hooks' captures and the local box stay alive throughout.
    about.exec();
    aboutShown_ = false;
}

void WindowCommands::OpenReadme(int /*kind*/) {
    platform::Desktop::OpenDocument(
        platform::Desktop::ReadmePath(QApplication::applicationDirPath()));
}

void WindowCommands::picKlavora_MouseDown(int button) {
    w_.Klavora1->PianoSetFocus();
    if (button == LeftButton) modFrmMove::FormMove(w_);
}

void WindowCommands::picKlavora_MouseMove() {
    // Over the bare background no button is under the pointer, so NoButton takes the hover look
    // off.
    w_.strip().DrawButtonHover(modButtonDownUp::NoButton);
    w_.strip().ShowTip(StatusLabel::Logo); // the version
}

void WindowCommands::picKlavora_MouseUp(int button) {
    w_.Klavora1->PianoSetFocus();
    if (button == RightButton) ShowMainMenu();
}

void WindowCommands::OnTopCommand() {
    ShellState& shell = w_.shell_;
    // The flag flips first, and the window and glyph then follow it: from off, the window goes
    // topmost and the button shows "1".
    shell.OnTop = !shell.OnTop;
    shell.OnTop ? modOnTop::SetTopMost(w_) : modOnTop::SetNotTopMost(w_);
    w_.lblButton[StripButton::OnTop]->setText(shell.OnTop ? "1" : "2");
}

void WindowCommands::IconCommand() {
    w_.showMinimized();
}
