// frmMain, part two: the window's mouse, key and selector handlers and the commands of its
// glyph buttons. Building the window, start-up and shutdown are the same class's, in
// frmMain.cpp.

#include "RecordCommand.h"
#include "frmMain.h"
#include "ui/clsCommonDialog.h"

#include "Accessibility.h"
#include "CommandKeys.h"
#include "GlyphButton.h"
#include "MainMenu.h"
#include "Metronome.h"
#include "SkinPainter.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "Tips.h"
#include "VolumeBars.h"
#include "keyboard/Klavora.h"
#include "media/JukeboxPanel.h"
#include "media/MMedia.h"
#include "media/modJukebox.h"
#include "modButtonDownUp.h"
#include "modClipCousor.h"
#include "modFrmMove.h"
#include "modOnTop.h"
#include "platform/Services.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/Desktop.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyRepeat.h"
#include "platform/input/MouseCodes.h"
#include "platform/midi/Midi.h"
#include "ui/clsComboBox32.h"
#include "ui/frmAbout.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <exception>

namespace {
using platform::LeftButton;
using platform::RightButton;
namespace B = StripButton;
namespace L = StatusLabel;
} // namespace

// ---- glyph buttons ----

void frmMain::lblButton_MouseDown(int index, int button) {
    // ButtonPressed lets one left press through at a time. A second left press before the release
    // finds it set, so it neither clips the pointer nor runs the press action again;
    // lblButton_MouseUp clears it.
    if (button == LeftButton && !ButtonPressed) {
        ButtonPressed = true;
        // The pointer is clipped to the button's label inside picKlavora until lblButton_MouseUp
        // calls FreeCursor, so each path that clips here depends on that release handler running.
        clipCursor_->ClipCursorTo(lblButton[index], picKlavora, modClipCousor::LabelInContainer,
                                  true);
        buttonLooks_->DrawButtonDown(index);
        // A row's press member may be null: such a button acts on its release alone. Buttons that
        // work while held, such as tempo and rewind, start here and end in their command.
        if (const auto press = StripButtons::Rows[index].press) (this->*press)();
    }
    lblButton[index]->setCursor(imgMouseDown);
}

void frmMain::lblButton_MouseMove(int index) {
    DrawButtonHover(index);
    // Label tips and button tips share one numbering. Buttons start at FirstButtonTip and follow
    // the order of the StripButton indices, so button 3 shows tip FirstButtonTip + 3; reordering
    // the buttons means reordering their tips.
    ShowTip(Tips::FirstButtonTip + index);
}

void frmMain::lblButton_MouseUp(int index, int button) {
    // Freed first and for any mouse button, so the pointer is no longer clipped when the menu
    // opens or a command brings up a dialog.
    clipCursor_->FreeCursor();
    lblButton[index]->setCursor(imgMouseUp);
    if (button == RightButton) ShowMainMenu();
    if (button == LeftButton) {
        // False when the release comes from ClickButton or a command key with no mouse press
        // before it. No pressed look was drawn then, so there is none to undo, but the command
        // below still runs.
        if (ButtonPressed) {
            ButtonPressed = false;
            buttonLooks_->DrawButtonUp(index);
        }
        try {
            RunButtonCommand(index);
        } catch (const std::exception& error) {
            // A command that fails leaves the program in no known state: say so and close.
            services_.alerts->message(QString("Error 5: %1\r\n").arg(error.what()), "Melotrix",
                                      platform::AlertIcon::Critical);
            CloseMainWindow();
        }
        // The command, or the failure handler above, may have closed the program. The keyboard
        // must not be given the focus after shutdown.
        if (unloaded_) return;
    }
    Klavora1->PianoSetFocus();
}

void frmMain::ClickButton(int index) {
    // The range test comes before lblButton[index] is read, so a bad index is dropped without
    // touching the array. A disabled button, such as a keyboard button in jukebox mode, ignores
    // the click.
    if (index < 0 || index >= B::Count || !lblButton[index]->isEnabled() || unloaded_) return;
    if (const auto press = StripButtons::Rows[index].press) (this->*press)();
    // Joins the mouse path at the release, so a click made by code gets the same error handling
    // and return of focus as a real one, without the pointer clip or the pressed look.
    lblButton_MouseUp(index, LeftButton);
}

void frmMain::RunButtonCommand(int index) {
    if (index < 0 || index >= B::Count) return;
    // Both the mouse release and some command keys end here. A row with a null command does
    // nothing at this point, but the tips are still refreshed.
    if (const auto command = StripButtons::Rows[index].command) (this->*command)();
    if (!unloaded_) Accessibility::ButtonTipsChanged(*this); // "On top" is "Off top" now
}

// ---- the glyph buttons' commands ----

void frmMain::ShowDeviceName() {
    lblpiano[L::DeviceName]->setText(Klavora1->DeviceName());
}
void frmMain::ShowChannel() {
    lblpiano[L::ChannelNumber]->setText(QString::number(Klavora1->Channel()));
}
void frmMain::ShowOctave() {
    lblpiano[L::OctaveName]->setText(Klavora1->Octave());
}

void frmMain::PrevDeviceCommand() {
    Klavora1->PrevDevice();
    ShowDeviceName();
}

void frmMain::NextDeviceCommand() {
    Klavora1->NextDevice();
    ShowDeviceName();
}

void frmMain::PrevChannelCommand() {
    StepChannelCommand(false);
}
void frmMain::NextChannelCommand() {
    StepChannelCommand(true);
}

void frmMain::StepChannelCommand(bool next) {
    next ? Klavora1->NextChannel() : Klavora1->PrevChannel();
    ShowChannel();
    // The drum channel has no instrument of its own to choose: the selector goes to the drum set
    // entry and CurrentMusical keeps the last melodic instrument.
    if (Klavora1->Channel() == Midi::DrumChannel) {
        cboMusical->setCurrentIndex(Midi::DrumSetIndex);
        return;
    }
    shell_.CurrentMusical = Klavora1->ChannelMusical();
    // Instruments count from 1 and selector rows from 0, so instrument 25 is row 24. The same
    // shift by one appears wherever the two meet.
    cboMusical->setCurrentIndex(shell_.CurrentMusical - 1);
    Klavora1->ChangeMusical(shell_.CurrentMusical);
}

void frmMain::OctaveDownCommand() {
    Klavora1->DownOctave();
    ShowOctave();
}

void frmMain::OctaveUpCommand() {
    Klavora1->UpOctave();
    ShowOctave();
}

void frmMain::SpeakerLeftCommand() {
    Klavora1->LeftPan();
}
void frmMain::SpeakerCenterCommand() {
    Klavora1->CenterPan();
}
void frmMain::SpeakerRightCommand() {
    Klavora1->RightPan();
}

void frmMain::OnTopCommand() {
    // The state flips first, and both the window call and the glyph are then chosen from the new
    // value: \"1\" while on top, \"2\" while not.
    shell_.OnTop = !shell_.OnTop;
    shell_.OnTop ? modOnTop::SetTopMost(*this) : modOnTop::SetNotTopMost(*this);
    lblButton[B::OnTop]->setText(shell_.OnTop ? "1" : "2");
}

void frmMain::IconCommand() {
    showMinimized();
}

void frmMain::KeyStyleCommand() {
    // Any style other than 1 goes to 1, and 1 goes to 0. From style 0 a click gives \"Normal\" and
    // 1, the next \"Digital\" and 0, so the caption names the style now in force.
    const bool toNormal = Klavora1->KeyStyle() != 1;
    lblButton[B::KeyStyle]->setText(toNormal ? "Normal" : "Digital");
    Klavora1->setKeyStyle(toNormal ? 1 : 0);
}

void frmMain::KeyPlayCommand() {
    shell_.KeyUse = !shell_.KeyUse;
    // Unlike the key style button, this caption names what the next click does: \"Stop\" while the
    // keys play, \"Play\" while they do not.
    lblButton[B::KeyPlay]->setText(shell_.KeyUse ? "Stop" : "Play");
    Klavora1->setKeyPlaying(shell_.KeyUse);
}

void frmMain::TempoUpPress() {
    // The press and the release must reach the metronome as a pair with the same button index,
    // since the index is all that tells it which way the tempo goes.
    metronome_->tempoButtonDown(B::TempoUp);
}
void frmMain::TempoUpCommand() {
    metronome_->tempoButtonUp(B::TempoUp);
}
void frmMain::TempoDownPress() {
    metronome_->tempoButtonDown(B::TempoDown);
}
void frmMain::TempoDownCommand() {
    metronome_->tempoButtonUp(B::TempoDown);
}
void frmMain::TempoCommand() {
    metronome_->switchOnOff();
}
void frmMain::TimeCommand() {
    metronome_->stepTime();
}
void frmMain::PauseMetronomePress() {
    metronome_->pause();
}

// The transport acts on a loaded jukebox only; open acts always.
void frmMain::PlayCommand() {
    if (jukebox_->JukeboxLoaded()) Jukebox->mmPlay();
}
void frmMain::PauseCommand() {
    if (jukebox_->JukeboxLoaded()) Jukebox->mmPause();
}
void frmMain::StopCommand() {
    if (jukebox_->JukeboxLoaded()) Jukebox->mmStop();
}
void frmMain::PrevFileCommand() {
    // The flag is the direction: true goes to the previous file, false to the next.
    if (jukebox_->JukeboxLoaded()) jukebox_->PlayNextFile(true);
}
void frmMain::NextFileCommand() {
    if (jukebox_->JukeboxLoaded()) jukebox_->PlayNextFile(false);
}
void frmMain::OpenCommand() {
    jukebox_->OpenJukeboxFile();
}

// Holding rewind or forward pauses the metronome and steps on and on; the release lets the
// metronome run again, makes the last step and plays on if the steps paused the file.
void frmMain::RewindPress() {
    // Paused even with nothing loaded, because RewindCommand resumes the metronome on release
    // without asking whether a file is loaded. Keep the two unconditional together.
    metronome_->pause();
    if (jukebox_->JukeboxLoaded()) jukebox_->PositionRepeat(B::Rewind, true);
}
void frmMain::ForwardPress() {
    metronome_->pause();
    if (jukebox_->JukeboxLoaded()) jukebox_->PositionRepeat(B::Forward, true);
}
void frmMain::RewindCommand() {
    metronome_->resume();
    jukebox_->StepButtonUp(B::Rewind);
}
void frmMain::ForwardCommand() {
    metronome_->resume();
    jukebox_->StepButtonUp(B::Forward);
}

void frmMain::AutoPlayCommand() {
    // The switch is read back from the player instead of kept in a copy here. TipText reads the
    // same property, so the tip cannot disagree with it.
    Jukebox->setAutoplay(!Jukebox->Autoplay());
}
void frmMain::RepeatCommand() {
    Jukebox->setRepeat(!Jukebox->Repeat());
}
void frmMain::RandomPlayCommand() {
    jukebox_->setJukeboxRandom(!jukebox_->JukeboxRandom());
}

// ---- hover and tips ----

void frmMain::ShowTip(int tip) {
    lblpiano[L::TipBar]->setText(TipText(tip));
}

QString frmMain::TipText(int tip) const {
    // The values are matched to TipState's fields by position, so a change in the order of those
    // fields must be made here too.
    const TipState state{shell_.OnTop, shell_.KeyUse, Jukebox->Autoplay(), Jukebox->Repeat(),
                         jukebox_->JukeboxRandom()};
    return Tips::TipText(tip, state);
}

void frmMain::DrawButtonHover(int index) {
    buttonLooks_->DrawButtonHover(index);
}

void frmMain::ClearHoverOutside() {
    // Nothing hovered, nothing to clear: an idle window does not ask the X server each second.
    if (buttonLooks_->HoverButton() == modButtonDownUp::NoButton) return;
    const QRect window(pos(), size());
    const QPoint pointer = modClipCousor::GetCursorPoint();
    // The far edges are left plus width and top plus height, with the edge itself counted as
    // inside. For a window at x 100 and 300 wide, 400 keeps the hover and 401 clears it.
    if (pointer.x() < window.left() || pointer.x() > window.left() + window.width() ||
        pointer.y() < window.top() || pointer.y() > window.top() + window.height())
        DrawButtonHover(modButtonDownUp::NoButton);
}

void frmMain::ShowMainMenu() {
    // Keys held now are let go first, and their repeats stay out of the menu.
    std::vector<int> held = keyGate_->letGoAll();
    // Held keys are known in two places, the key gate and the piano. Both lists are joined so that
    // the menu is told of every key let go, whichever of them was tracking it.
    for (int key : Klavora1->LetGoHeldKeys())
        held.push_back(key);
    platform::ShowMenuWithKeysLetGo(*mnuFile, QCursor::pos(), platform::MenuShow::Popup, held,
                                    [this] { keyGate_->forgetReleased(); });
}

void frmMain::mnuJukebox_Click() {
    // Read before anything changes, since the keyboard's visibility is altered two lines down.
    // SwitchJukeboxMode decides by JukeboxMode instead, so visibility and that flag must change
    // together, as they do here.
    const bool toJukebox = Klavora1->isVisible();
    SwitchJukeboxMode();
    Klavora1->setVisible(!toJukebox);
    Accessibility::KeyboardShownOrHidden(*this); // the jukebox's controls show, or not
    // The menu entry names the mode it leads to, not the one showing.
    mnuFile->mnuJukebox->setText(toJukebox ? "Piano" : "Jukebox");
    // The focus goes to whichever side has just been shown, as a hidden widget cannot take keys.
    if (toJukebox)
        lstJukebox->setFocus(Qt::OtherFocusReason);
    else
        Klavora1->PianoSetFocus();
}

void frmMain::SwitchJukeboxMode() {
    // Buttons marked as jukebox buttons in the table are left alone, so they stay as they are in
    // both modes. The rest, and the three volume bars, are enabled only with the keyboard.
    const auto setKeyboardControls = [this](bool enabled) {
        for (int i = 0; i < B::Count; ++i)
            if (!StripButtons::Rows[i].jukebox) lblButton[i]->setEnabled(enabled);
        for (VolumeBar* bar : picPianoVolume)
            bar->setEnabled(enabled);
    };
    if (!shell_.JukeboxMode) {
        recording_->stop(); // written before the keyboard goes, so the jukebox finds it
        Klavora1->OffPiano();
        lblJukeboxTip->setText("Jukebox");
        // From here Form_KeyDown and Form_KeyUp ignore the keyboard's command keys, and
        // changeEvent no longer pulls the focus back to the piano when the window is activated.
        shell_.JukeboxMode = true;
        setKeyboardControls(false);
        picPosition->DrawPositionBarAt(0);
        return;
    }
    shell_.JukeboxMode = false;
    jukebox_->UnloadJukebox(); // the media closed, the list cleared, nothing loaded
    Klavora1->OnPiano();
    // These two texts are constants, not read from Klavora1 as ShowDeviceName and ShowOctave do.
    // They match the keyboard as long as OnPiano comes back on the mapper and the base octave.
    lblpiano[L::DeviceName]->setText(Midi::MapperCaption);
    lblpiano[L::OctaveName]->setText("BASE");
    setKeyboardControls(true);
    // The MIDI volume bar follows the device by its timer.
    for (int bar : {modVolumeLine::PianoVolumeBar, modVolumeLine::BenderBar})
        volumeBars_->SetVolumeBarFromY(bar, modVolumeLine::StartPositions[bar], false, false);
}

// ---- the jukebox's widgets ----

void frmMain::lstJukebox_Click() {
    jukebox_->lstJukebox_Click();
}

void frmMain::lstJukebox_MouseDown(int button) {
    if (button == LeftButton) lstJukebox->setCursor(imgMouseDown);
}

void frmMain::lstJukebox_MouseMove() {
    lblpiano[L::TipBar]->setText("List Jukebox");
}

void frmMain::lstJukebox_MouseUp(int button) {
    if (button == LeftButton) lstJukebox->setCursor(imgMouseUp);
}

void frmMain::lblJukeboxTip_MouseDown(int button) {
    if (button == LeftButton) modFrmMove::FormMove(*this);
}

void frmMain::lblJukeboxTip_MouseMove() {
    DrawButtonHover(modButtonDownUp::NoButton);
    lblpiano[L::TipBar]->setText("Jukebox");
}

void frmMain::lblJukeboxTip_MouseUp(int button) {
    if (button == RightButton) ShowMainMenu();
}

void frmMain::picPosition_MouseDown(int button, float x) {
    if (button != LeftButton) return;
    picPosition->setCursor(imgMouseDown);
    // Pressing and dragging only redraw the bar. The file's position is changed once, in
    // picPosition_MouseUp, so a drag does not seek at every step.
    picPosition->DrawPositionBarAt(x);
}

void frmMain::picPosition_MouseMove(int button, float x) {
    if (button == 0)
        lblpiano[L::TipBar]->setText("Position change");
    else if (button == LeftButton)
        picPosition->DrawPositionBarAt(x);
}

void frmMain::picPosition_MouseUp(int button, float x) {
    if (button == LeftButton) {
        picPosition->setCursor(imgMouseUp);
        // The length is asked for at the moment of release, so x is turned into a position in the
        // file that is open then.
        jukebox_->SeekPositionBar(x, Jukebox->Length());
    } else if (button == RightButton) {
        ShowMainMenu();
    }
}

// The program's one common dialog, so each open starts at the file and filter chosen last.
JukeboxChoice frmMain::ShowJukeboxOpenDialog() {
    clsCommonDialog& dialog = *commonDialog_;
    dialog.sethwnd(this);
    dialog.setFlags(OpenFileFlags::HideReadOnly);
    dialog.setFilter(modJukebox::OpenFilter);
    // A cancel is not to be raised as an error, so it shows as an empty file name, tested below.
    // The catch is left for a dialog that really failed; both give an empty choice.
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

// ---- status labels and skin ----

// The logo shows the pressed pointer while held.
void frmMain::lblpiano_MouseDown(int index, int button) {
    if (index == L::Logo) lblpiano[L::Logo]->setCursor(imgMouseDown);
    if (button == LeftButton) modFrmMove::FormMove(*this);
}

void frmMain::lblpiano_MouseMove(int index) {
    // Also reset on a plain move, so the logo gets its normal pointer back even when a window drag
    // begun in lblpiano_MouseDown ended without a release reaching the label.
    if (index == L::Logo) lblpiano[L::Logo]->setCursor(imgMouseUp);
    DrawButtonHover(modButtonDownUp::NoButton);
    // Status label indices serve directly as tip numbers, without the offset the buttons use.
    ShowTip(index);
}

void frmMain::lblpiano_MouseUp(int index, int button) {
    if (index == L::Logo) lblpiano[L::Logo]->setCursor(imgMouseUp);
    if (button == RightButton) ShowMainMenu();
    Klavora1->PianoSetFocus();
}

void frmMain::picKlavora_MouseDown(int button) {
    Klavora1->PianoSetFocus();
    if (button == LeftButton) modFrmMove::FormMove(*this);
}

void frmMain::picKlavora_MouseMove() {
    DrawButtonHover(modButtonDownUp::NoButton);
    ShowTip(L::Logo); // the version
}

void frmMain::picKlavora_MouseUp(int button) {
    Klavora1->PianoSetFocus();
    if (button == RightButton) ShowMainMenu();
}

void frmMain::Klavora1_MouseMove() {
    DrawButtonHover(modButtonDownUp::NoButton);
    lblpiano[L::TipBar]->setText(Klavora1->KeyTip());
}

// ---- instrument selector ----

void frmMain::cboMusical_Click() {
    // While a Shift+digit choice is under way the selector only previews it. Form_KeyUp sends the
    // instrument once, when the digit is released.
    if (DigitPending || DigitSelecting) return;
    // On the drum channel any choice is undone: the selector snaps back to the drum set row and no
    // instrument change is sent.
    if (Klavora1->Channel() == Midi::DrumChannel) {
        cboMusical->setCurrentIndex(Midi::DrumSetIndex);
        ShowChannel();
        return;
    }
    // On any other channel the drum set row is not a valid choice, so the selector returns to the
    // instrument the channel already has.
    if (cboMusical->currentIndex() == Midi::DrumSetIndex) {
        cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
        return;
    }
    shell_.CurrentMusical = static_cast<std::int16_t>(cboMusical->currentIndex() + 1);
    Klavora1->ChangeMusical(shell_.CurrentMusical);
    ShowChannel();
    Klavora1->PianoSetFocus();
}

// Back to the keyboard after anything that took the selector away (the window coming to
// the front, a dialog that disabled it).
void frmMain::AttachMusicalCombo() {
    cboMusical->setEnabled(true);
    // The assignment destroys the previous helper before Attach runs, so two helpers never hold
    // the selector at once. Attaching first and replacing afterwards would break that.
    musicalFocusFlat_ = std::make_unique<clsComboBox32>(); // the one before lets go as it ends
    musicalFocusFlat_->Attach(cboMusical);
    musicalFocusFlat_->OnPaint();
    Klavora1->PianoSetFocus();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow keeps the gain. Jukebox mode is left out because AttachMusicalCombo would
    // enable the selector and send the focus to the hidden keyboard.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !shell_.JukeboxMode) {
        musicalListFlat_ = std::make_unique<clsComboBox32>(); // unattached: it no longer draws
        AttachMusicalCombo();
    }
}

// The About box, with the demo playing while it is open (keyboard mode, a working device).
void frmMain::mnuAbout_Click() {
    // The demo's start pause keeps the window live: a second About then has nothing to add.
    if (aboutShown_) return;
    // Set before the demo starts, because events are still handled during its start pause and
    // another About request could arrive there.
    aboutShown_ = true;
    if (!shell_.JukeboxMode && Klavora1->GetDeviceStatus() == Klavora::DeviceStatus::Ready)
        Klavora1->OnDemoPlay();
    if (unloaded_) return; // the program closed during that pause
    // Disabled while the box is open. AttachMusicalCombo, handed over as a hook below, is what
    // enables it again and returns the focus to the piano.
    cboMusical->setEnabled(false);
    AboutHooks hooks;
    hooks.makeTopMost = [](QWidget* box) { modOnTop::SetTopMost(*box); };
    // One hook covers both directions: true pauses the metronome, false lets it run again.
    hooks.pauseMetronome = [this](bool paused) {
        paused ? metronome_->pause() : metronome_->resume();
    };
    hooks.jukeboxMode = [this] { return shell_.JukeboxMode; };
    hooks.demoPlay = [this] { return Klavora1->DemoPlay(); };
    hooks.offDemoPlay = [this] { Klavora1->OffDemoPlay(); };
    hooks.attachMusicalCombo = [this] { AttachMusicalCombo(); };
    frmAbout about(*services_.alerts, hooks, MELOTRIX_VERSION_MAJOR, MELOTRIX_VERSION_MINOR, this);
    // exec blocks until the box closes, so the hooks, which capture this window, and the box
    // itself can live on the stack.
    about.exec();
    aboutShown_ = false;
}

// ---- command keys ----

void frmMain::Form_KeyDown(int key, int shift) {
    using namespace CommandKeys;
    // In jukebox mode everything down to the Alt+F4 test is skipped, so the keyboard's commands
    // are dead there.
    if (!shell_.JukeboxMode) {
        // The metronome pause and the Shift+digit choice
        if (PausesMetronome(key)) metronome_->pause();
        // Shift must be the only modifier, as the mask is compared for equality: Ctrl+Shift+3 is
        // not an instrument choice.
        if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
            DigitPending = true;
            // Main-row digit codes equal their characters, so '7' minus '0' gives 7.
            DigitValue = static_cast<std::int16_t>(key - '0');
            DigitMusical =
                DigitChoice(static_cast<std::int16_t>(cboMusical->currentIndex() + 1), DigitValue);
            // Done after DigitChoice has been given the plain 0, so the order matters: the choice
            // sees 0 and only the stored value becomes 10.
            if (DigitValue == 0) DigitValue = 10;
            // Set before the selector moves, so that cboMusical_Click returns at once if the move
            // reaches it. A further press starts from the row just shown, as DigitChoice is given
            // the current one.
            DigitSelecting = true;
            cboMusical->setCurrentIndex(DigitMusical - 1);
        }
        switch (CommandKeyDown(key, shift)) {
        case Command::Close:
            // Returns at once, since nothing below may touch the keyboard after the close.
            CloseMainWindow();
            return;
        case Command::Mute:
            Klavora1->MuteKeyStopNote();
            break;
        // The device and octave keys do what their buttons do, without the release handler.
        case Command::PrevDevice:
            RunButtonCommand(B::PrevDevice);
            break;
        case Command::NextDevice:
            RunButtonCommand(B::NextDevice);
            break;
        case Command::PrevChannel:
            // The channel keys go through the release handler, so they share its error handling
            // and return of focus with the mouse.
            lblButton_MouseUp(B::PrevChannel, LeftButton);
            break;
        case Command::NextChannel:
            lblButton_MouseUp(B::NextChannel, LeftButton);
            break;
        case Command::DownOctave:
            RunButtonCommand(B::OctaveDown);
            break;
        case Command::UpOctave:
            RunButtonCommand(B::OctaveUp);
            break;
        case Command::PrevMusical:
            Klavora1->PrevMusical();
            // The piano steps first and the selector is then set from what it reports, so any
            // limit or wrap in the step is decided in one place.
            cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
            break;
        case Command::NextMusical:
            Klavora1->NextMusical();
            cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
            break;
        case Command::Readme:
            OpenReadme(0);
            break;
        default:
            break;
        }
        // A command may have closed the program, for instance through the failure path of
        // lblButton_MouseUp.
        if (unloaded_) return;
        if (IsCommandKey(key)) Klavora1->PianoSetFocus();
    }
    // Outside the mode test, so Alt+F4 closes the program from the jukebox as well.
    if (shift == platform::KeyCodes::AltMask && key == platform::KeyCodes::VK_F4) CloseMainWindow();
}

void frmMain::Form_KeyUp(int key, int shift) {
    using namespace CommandKeys;
    if (shell_.JukeboxMode) return;
    // The usual order, with the digit let go while Shift is still down. The instrument is sent
    // here, once, however many presses moved the selector before.
    if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
        metronome_->resume();
        Klavora1->ChangeMusical(DigitMusical);
        DigitPending = false;
    } else if (IsMainDigit(key) && DigitPending) {
        Klavora1->ChangeMusical(DigitMusical); // Shift was let go first
        DigitPending = false;
    }
    // Cleared on any key-up, Shift's included. With Shift+3 where Shift goes first, DigitPending
    // stays set and still holds off cboMusical_Click until the 3 is released, which is why there
    // are two flags.
    DigitSelecting = false;
    // Matches the pause in Form_KeyDown, so both must use the same PausesMetronome test or the
    // metronome would stay paused.
    if (PausesMetronome(key)) metronome_->resume();
    // These commands are switches, so they act on release. A held key repeats its press but gives
    // one real key-up, and the switch flips once.
    switch (CommandKeyUp(key, shift)) {
    case Command::KeyStyle:
        lblButton_MouseUp(B::KeyStyle, LeftButton);
        break;
    case Command::KeyPlay:
        lblButton_MouseUp(B::KeyPlay, LeftButton);
        break;
    case Command::Record:
        recording_->toggle();
        break;
    default:
        break;
    }
}

void frmMain::OpenReadme(int /*kind*/) {
    platform::Desktop::OpenDocument(
        platform::Desktop::ReadmePath(QApplication::applicationDirPath()));
}

// ---- event routing ----

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Key preview: the window sees the key first, once, and never swallows it.
        if (watched != QApplication::focusWidget() && watched != this) return false;
        // isAncestorOf is false for widgets in another window, so keys typed in a dialog are not
        // taken as commands. The cast holds because the line above lets through only the focus
        // widget or this window, both widgets.
        if (!isAncestorOf(static_cast<QWidget*>(watched)) && watched != this) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = platform::KeyCodes::FromKeyEvent(*key);
        const int shift =
            platform::KeyCodes::ShiftState(key->modifiers(), code, type == QEvent::KeyPress);
        // A repeat's release is not a key-up: the gate runs Form_KeyUp for real ones only.
        if (type == QEvent::KeyRelease)
            keyGate_->release(code, shift, *key);
        else if (keyGate_->press(code, *key) != platform::KeyRepeat::Press::Muted)
            Form_KeyDown(code, shift);
    }
    // False for every event, so the focused widget still gets the key after the commands have seen
    // it.
    return false;
}
