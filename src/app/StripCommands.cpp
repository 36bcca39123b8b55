#include "StripCommands.h"

#include "Accessibility.h"
#include "CommandKeys.h"
#include "GlyphButton.h"
#include "Metronome.h"
#include "RecordCommand.h"
#include "SkinPainter.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "Tips.h"
#include "WindowCommands.h"
#include "frmMain.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/MusicalNames.h"
#include "media/MMedia.h"
#include "media/modJukebox.h"
#include "modButtonDownUp.h"
#include "modClipCousor.h"
#include "modFrmMove.h"
#include "platform/Services.h"
#include "platform/desktop/Alerts.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/MouseCodes.h"
#include "platform/midi/Midi.h"
#include "ui/clsComboBox32.h"

#include <QComboBox>
#include <QLabel>
#include <exception>

namespace {
using platform::LeftButton;
using platform::RightButton;
namespace B = StripButton;
namespace L = StatusLabel;
} // namespace

StripCommands::StripCommands(frmMain& window) : w_(window) {}

StripCommands::~StripCommands() = default;

KeyboardInstrument& StripCommands::instrument() const {
    return w_.Klavora1->instrument();
}

// ---- glyph buttons ----

void StripCommands::lblButton_MouseDown(int index, int button) {
    if (button == LeftButton && !ButtonPressed) {
        ButtonPressed = true;
        w_.clipCursor_->ClipCursorTo(w_.lblButton[index], w_.picKlavora,
                                     modClipCousor::LabelInContainer, true);
        w_.buttonLooks_->DrawButtonDown(index);
        if (const auto press = StripButtons::Rows[index].press) press(w_);
    }
    w_.lblButton[index]->setCursor(w_.imgMouseDown);
}

void StripCommands::lblButton_MouseMove(int index) {
    DrawButtonHover(index);
    ShowTip(Tips::FirstButtonTip + index);
}

void StripCommands::lblButton_MouseUp(int index, int button) {
    w_.clipCursor_->FreeCursor();
    w_.lblButton[index]->setCursor(w_.imgMouseUp);
    if (button == RightButton) w_.windowCommands().ShowMainMenu();
    if (button == LeftButton) {
        if (ButtonPressed) {
            ButtonPressed = false;
            w_.buttonLooks_->DrawButtonUp(index);
        }
        try {
            RunButtonCommand(index);
        } catch (const std::exception& error) {
            // A command that fails leaves the program in no known state: say so and close.
            w_.services_.alerts->message(QString("Error 5: %1\r\n").arg(error.what()), "Melotrix",
                                         platform::AlertIcon::Critical);
            w_.CloseMainWindow();
        }
        if (w_.unloaded()) return;
    }
    w_.Klavora1->PianoSetFocus();
}

void StripCommands::ClickButton(int index) {
    if (index < 0 || index >= B::Count || !w_.lblButton[index]->isEnabled() || w_.unloaded())
        return;
    if (const auto press = StripButtons::Rows[index].press) press(w_);
    lblButton_MouseUp(index, LeftButton);
}

void StripCommands::RunButtonCommand(int index) {
    if (index < 0 || index >= B::Count) return;
    if (const auto command = StripButtons::Rows[index].command) command(w_);
    if (!w_.unloaded()) Accessibility::ButtonTipsChanged(w_); // "On top" is "Off top" now
}

void StripCommands::DrawButtonHover(int index) {
    w_.buttonLooks_->DrawButtonHover(index);
}

void StripCommands::ClearHoverOutside() {
    // Nothing hovered, nothing to clear: an idle window does not ask the X server each second.
    if (w_.buttonLooks_->HoverButton() == modButtonDownUp::NoButton) return;
    const QRect window(w_.pos(), w_.size());
    const QPoint pointer = modClipCousor::GetCursorPoint();
    if (pointer.x() < window.left() || pointer.x() > window.left() + window.width() ||
        pointer.y() < window.top() || pointer.y() > window.top() + window.height())
        DrawButtonHover(modButtonDownUp::NoButton);
}

// ---- the keyboard's buttons ----

void StripCommands::ShowDeviceName() {
    w_.lblpiano[L::DeviceName]->setText(w_.Klavora1->DeviceName());
}
void StripCommands::ShowChannel() {
    w_.lblpiano[L::ChannelNumber]->setText(QString::number(w_.Klavora1->Channel()));
}
void StripCommands::ShowOctave() {
    w_.lblpiano[L::OctaveName]->setText(w_.Klavora1->Octave());
}

void StripCommands::PrevDeviceCommand() {
    instrument().PrevDevice();
    ShowDeviceName();
}

void StripCommands::NextDeviceCommand() {
    instrument().NextDevice();
    ShowDeviceName();
}

void StripCommands::PrevChannelCommand() {
    StepChannelCommand(false);
}
void StripCommands::NextChannelCommand() {
    StepChannelCommand(true);
}

void StripCommands::StepChannelCommand(bool next) {
    next ? instrument().NextChannel() : instrument().PrevChannel();
    ShowChannel();
    if (w_.Klavora1->Channel() == Midi::DrumChannel) {
        w_.cboMusical->setCurrentIndex(Midi::DrumSetIndex);
        return;
    }
    w_.shell_.CurrentMusical = w_.Klavora1->ChannelMusical();
    w_.cboMusical->setCurrentIndex(w_.shell_.CurrentMusical - 1);
    instrument().ChangeMusical(w_.shell_.CurrentMusical);
}

void StripCommands::OctaveDownCommand() {
    instrument().DownOctave();
    ShowOctave();
}

void StripCommands::OctaveUpCommand() {
    instrument().UpOctave();
    ShowOctave();
}

void StripCommands::SpeakerLeftCommand() {
    instrument().LeftPan();
}
void StripCommands::SpeakerCenterCommand() {
    instrument().CenterPan();
}
void StripCommands::SpeakerRightCommand() {
    instrument().RightPan();
}

void StripCommands::KeyStyleCommand() {
    const bool toNormal = w_.Klavora1->KeyStyle() != 1;
    w_.lblButton[B::KeyStyle]->setText(toNormal ? "Normal" : "Digital");
    w_.Klavora1->setKeyStyle(toNormal ? 1 : 0);
}

void StripCommands::KeyPlayCommand() {
    w_.shell_.KeyUse = !w_.shell_.KeyUse;
    w_.lblButton[B::KeyPlay]->setText(w_.shell_.KeyUse ? "Stop" : "Play");
    w_.Klavora1->setKeyPlaying(w_.shell_.KeyUse);
}

void StripCommands::TempoUpPress() {
    w_.metronome_->tempoButtonDown(B::TempoUp);
}
void StripCommands::TempoUpCommand() {
    w_.metronome_->tempoButtonUp(B::TempoUp);
}
void StripCommands::TempoDownPress() {
    w_.metronome_->tempoButtonDown(B::TempoDown);
}
void StripCommands::TempoDownCommand() {
    w_.metronome_->tempoButtonUp(B::TempoDown);
}
void StripCommands::TempoCommand() {
    w_.metronome_->switchOnOff();
}
void StripCommands::TimeCommand() {
    w_.metronome_->stepTime();
}
void StripCommands::PauseMetronomePress() {
    w_.metronome_->pause();
}

// ---- status labels and tips ----

// The logo shows the pressed pointer while held.
void StripCommands::lblpiano_MouseDown(int index, int button) {
    if (index == L::Logo) w_.lblpiano[L::Logo]->setCursor(w_.imgMouseDown);
    if (button == LeftButton) modFrmMove::FormMove(w_);
}

void StripCommands::lblpiano_MouseMove(int index) {
    if (index == L::Logo) w_.lblpiano[L::Logo]->setCursor(w_.imgMouseUp);
    DrawButtonHover(modButtonDownUp::NoButton);
    ShowTip(index);
}

void StripCommands::lblpiano_MouseUp(int index, int button) {
    if (index == L::Logo) w_.lblpiano[L::Logo]->setCursor(w_.imgMouseUp);
    if (button == RightButton) w_.windowCommands().ShowMainMenu();
    w_.Klavora1->PianoSetFocus();
}

void StripCommands::Klavora1_MouseMove() {
    DrawButtonHover(modButtonDownUp::NoButton);
    w_.lblpiano[L::TipBar]->setText(w_.Klavora1->KeyTip());
}

void StripCommands::ShowTip(int tip) {
    w_.lblpiano[L::TipBar]->setText(TipText(tip));
}

QString StripCommands::TipText(int tip) const {
    const TipState state{w_.shell_.OnTop, w_.shell_.KeyUse, w_.Jukebox->Autoplay(),
                         w_.Jukebox->Repeat(), w_.jukebox_->JukeboxRandom()};
    return Tips::TipText(tip, state);
}

// ---- instrument selector ----

void StripCommands::cboMusical_Click() {
    if (DigitPending || DigitSelecting) return;
    QComboBox* const cboMusical = w_.cboMusical;
    if (w_.Klavora1->Channel() == Midi::DrumChannel) {
        cboMusical->setCurrentIndex(Midi::DrumSetIndex);
        ShowChannel();
        return;
    }
    if (cboMusical->currentIndex() == Midi::DrumSetIndex) {
        cboMusical->setCurrentIndex(w_.Klavora1->ChannelMusical() - 1);
        return;
    }
    w_.shell_.CurrentMusical = static_cast<std::int16_t>(cboMusical->currentIndex() + 1);
    instrument().ChangeMusical(w_.shell_.CurrentMusical);
    ShowChannel();
    w_.Klavora1->PianoSetFocus();
}

void StripCommands::AttachMusicalCombo() {
    w_.cboMusical->setEnabled(true);
    musicalFocusFlat_ = std::make_unique<clsComboBox32>(); // the one before lets go as it ends
    musicalFocusFlat_->Attach(w_.cboMusical);
    musicalFocusFlat_->OnPaint();
    w_.Klavora1->PianoSetFocus();
}

void StripCommands::FillMusicalList() {
    QComboBox* const cboMusical = w_.cboMusical;
    musicalListFlat_ = std::make_unique<clsComboBox32>();
    musicalListFlat_->Attach(cboMusical);
    {
        const QSignalBlocker quiet(cboMusical); // the list starts with nothing selected
        cboMusical->clear();
        for (int n = 1; n <= Midi::DrumSetMusical; ++n)
            cboMusical->addItem(MusicalNames::SelectorName(n));
        cboMusical->setCurrentIndex(-1);
    }
    ShowChannel();
    w_.shell_.CurrentMusical = w_.Klavora1->ChannelMusical();
    cboMusical->setCurrentIndex(w_.shell_.CurrentMusical - 1);
    musicalListFlat_->OnPaint();
}

void StripCommands::windowActivated() {
    musicalListFlat_ = std::make_unique<clsComboBox32>(); // unattached: it no longer draws
    AttachMusicalCombo();
}

void StripCommands::destroyFlatLooks() {
    for (clsComboBox32* flat : {musicalListFlat_.get(), musicalFocusFlat_.get()})
        if (flat) flat->Destroy();
}

// ---- command keys ----

void StripCommands::Form_KeyDown(int key, int shift) {
    using namespace CommandKeys;
    if (!w_.shell_.JukeboxMode) {
        // The metronome pause and the Shift+digit choice
        if (PausesMetronome(key)) w_.metronome_->pause();
        if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
            DigitPending = true;
            DigitValue = static_cast<std::int16_t>(key - '0');
            DigitMusical = DigitChoice(static_cast<std::int16_t>(w_.cboMusical->currentIndex() + 1),
                                       DigitValue);
            if (DigitValue == 0) DigitValue = 10;
            DigitSelecting = true;
            w_.cboMusical->setCurrentIndex(DigitMusical - 1);
        }
        switch (CommandKeyDown(key, shift)) {
        case Command::Close:
            w_.CloseMainWindow();
            return;
        case Command::Mute:
            instrument().MuteKeyStopNote();
            break;
        // The device and octave keys do what their buttons do, without the release handler.
        case Command::PrevDevice:
            RunButtonCommand(B::PrevDevice);
            break;
        case Command::NextDevice:
            RunButtonCommand(B::NextDevice);
            break;
        case Command::PrevChannel:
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
            instrument().PrevMusical();
            w_.cboMusical->setCurrentIndex(w_.Klavora1->ChannelMusical() - 1);
            break;
        case Command::NextMusical:
            instrument().NextMusical();
            w_.cboMusical->setCurrentIndex(w_.Klavora1->ChannelMusical() - 1);
            break;
        case Command::Readme:
            w_.windowCommands().OpenReadme(0);
            break;
        default:
            break;
        }
        if (w_.unloaded()) return;
        if (IsCommandKey(key)) w_.Klavora1->PianoSetFocus();
    }
    if (shift == platform::KeyCodes::AltMask && key == platform::KeyCodes::VK_F4)
        w_.CloseMainWindow();
}

void StripCommands::Form_KeyUp(int key, int shift) {
    using namespace CommandKeys;
    if (w_.shell_.JukeboxMode) return;
    if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
        w_.metronome_->resume();
        instrument().ChangeMusical(DigitMusical);
        DigitPending = false;
    } else if (IsMainDigit(key) && DigitPending) {
        instrument().ChangeMusical(DigitMusical); // Shift was let go first
        DigitPending = false;
    }
    DigitSelecting = false;
    if (PausesMetronome(key)) w_.metronome_->resume();
    switch (CommandKeyUp(key, shift)) {
    case Command::KeyStyle:
        lblButton_MouseUp(B::KeyStyle, LeftButton);
        break;
    case Command::KeyPlay:
        lblButton_MouseUp(B::KeyPlay, LeftButton);
        break;
    case Command::Record:
        w_.recording_->toggle();
        break;
    default:
        break;
    }
}
