// The main window's mouse, key and selector handlers, and the commands of its glyph buttons.

#include "frmMain.h"

#include "keyboard/Klavora.h"
#include "media/MMedia.h"
#include "media/frmOption.h"
#include "GlyphButton.h"
#include "SkinPainter.h"
#include "Metronome.h"
#include "VolumeBars.h"
#include "modFrmMove.h"
#include "modOnTop.h"
#include "modButtonDownUp.h"
#include "modClipCousor.h"
#include "modCommandKeys.h"
#include "modTips.h"
#include "platform/Alerts.h"
#include "platform/Desktop.h"
#include "platform/KeyCodes.h"
#include "platform/Services.h"
#include "platform/MouseCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <exception>

namespace {
constexpr int Left = 1, Right = 2; // mouse buttons as the handlers number them
} // namespace

// ---- glyph buttons ----

void frmMain::lblButton_MouseDown(int index, int button) {
    if (button == Left && !ButtonPressed) {
        ButtonPressed = true;
        clipCursor_->ClipCursorTo(lblButton[index], picKlavora, modClipCousor::LabelInContainer,
                                  true);
        buttonLooks_->DrawButtonDown(index);
        if (index == 14 || index == 15)
            metronome->TempoButtonDown(index); // pauses the beat and starts the repeat
        else if (index == 17 || index == 22 || index == 23)
            metronome->Pause(); // the metronome pauses while the button is held
    }
    lblButton[index]->setCursor(imgMouseDown);
}

void frmMain::lblButton_MouseMove(int index) {
    DrawButtonHover(index);
    ShowTip(index + 17);
}

void frmMain::lblButton_MouseUp(int index, int button) {
    clipCursor_->FreeCursor();
    lblButton[index]->setCursor(imgMouseUp);
    if (button == Right) ShowMainMenu();
    if (button == Left) {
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
        if (unloaded_) return;
    }
    Klavora1->PianoSetFocus();
}

void frmMain::StepChannelCommand(bool next) {
    next ? Klavora1->NextChannel() : Klavora1->PrevChannel();
    lblpiano[4]->setText(QString::number(Klavora1->Channel()));
    if (Klavora1->Channel() == 10) {
        cboMusical->setCurrentIndex(128); // the drum set
        return;
    }
    shell_.CurrentMusical = Klavora1->ChannelMusical();
    cboMusical->setCurrentIndex(shell_.CurrentMusical - 1);
    Klavora1->ChangeMusical(shell_.CurrentMusical);
}

void frmMain::RunButtonCommand(int index) {
    switch (index) {
    case 0:
    case 1:
        index == 0 ? Klavora1->PrevDevice() : Klavora1->NextDevice();
        lblpiano[3]->setText(Klavora1->DeviceName());
        break;
    case 2:
    case 3: StepChannelCommand(index == 3); break;
    case 4:
    case 5:
        index == 4 ? Klavora1->DownOctave() : Klavora1->UpOctave();
        lblpiano[5]->setText(Klavora1->Octave());
        break;
    case 6: Klavora1->LeftPan(); break;
    case 7: Klavora1->CenterPan(); break;
    case 8: Klavora1->RightPan(); break;
    case 9: CloseMainWindow(); break;
    case 10:
        if (shell_.OnTop) {
            shell_.OnTop = false;
            modOnTop::SetNotTopMost(*this);
            lblButton[10]->setText("2");
        } else {
            shell_.OnTop = true;
            modOnTop::SetTopMost(*this);
            lblButton[10]->setText("1");
        }
        break;
    case 11: showMinimized(); break;
    case 12:
        if (Klavora1->KeyStyle() == 1) {
            lblButton[12]->setText("Digital");
            Klavora1->setKeyStyle(0);
        } else {
            lblButton[12]->setText("Normal");
            Klavora1->setKeyStyle(1);
        }
        break;
    case 13:
        shell_.KeyUse = !shell_.KeyUse;
        lblButton[13]->setText(shell_.KeyUse ? "Stop" : "Play");
        Klavora1->setKeyPlaying(shell_.KeyUse);
        break;
    case 14:
    case 15:
        metronome->TempoButtonUp(index);
        break;
    case 16: metronome->SwitchOnOff(); break;
    case 17: metronome->StepTime(); break;
    case 22:
    case 23: metronome->Resume(); break;
    case 26: Jukebox->setAutoplay(!Jukebox->Autoplay()); break;
    case 27: Jukebox->setRepeat(!Jukebox->Repeat()); break;
    case 28: shell_.JukeboxRandom = !shell_.JukeboxRandom; break;
    default: break; // the jukebox transport acts once a file is loaded
    }
}

// ---- hover and tips ----

void frmMain::ShowTip(int tip) {
    TipState state{shell_.OnTop, shell_.KeyUse, Jukebox->Autoplay(), Jukebox->Repeat(),
                   shell_.JukeboxRandom};
    lblpiano[12]->setText(modTips::TipText(tip, state));
}

void frmMain::DrawButtonHover(int index) { buttonLooks_->DrawButtonHover(index); }

void frmMain::ClearHoverOutside() {
    const QRect window(pos(), size());
    const QPoint pointer = modClipCousor::GetCursorPoint();
    if (pointer.x() < window.left() || pointer.x() > window.left() + window.width() ||
        pointer.y() < window.top() || pointer.y() > window.top() + window.height())
        DrawButtonHover(100);
}

void frmMain::ShowMainMenu() { Option->mnuFile->popup(QCursor::pos()); }

void frmMain::mnuJukebox_Click() {
    const bool toJukebox = Klavora1->isVisible();
    SwitchJukeboxMode();
    Klavora1->setVisible(!toJukebox);
    Option->mnuJukebox->setText(toJukebox ? "Piano" : "Jukebox");
    if (toJukebox)
        lstJukebox->setFocus(Qt::OtherFocusReason);
    else
        Klavora1->PianoSetFocus();
}

void frmMain::SwitchJukeboxMode() {
    const auto setKeyboardControls = [this](bool enabled) {
        for (int i = 0; i <= 17; ++i)
            if (i < 9 || i > 11) lblButton[i]->setEnabled(enabled);
        for (VolumeBar* bar : picPianoVolume) bar->setEnabled(enabled);
    };
    if (!shell_.JukeboxMode) {
        Klavora1->OffPiano();
        lblJukeboxTip->setText("Jukebox");
        shell_.JukeboxMode = true;
        setKeyboardControls(false);
        return;
    }
    shell_.JukeboxMode = false;
    Jukebox->mmClose();
    lstJukebox->clear();
    Klavora1->OnPiano();
    lblpiano[3]->setText("MIDI MAPPER");
    lblpiano[5]->setText("BASE");
    setKeyboardControls(true);
    volumeBars_->SetVolumeBarFromY(0, 22, false, false);
    volumeBars_->SetVolumeBarFromY(2, 22, false, false);
}

// ---- status labels and skin ----

void frmMain::lblpiano_MouseDown(int index, int button) {
    if (index == 13) lblpiano[13]->setCursor(imgMouseDown);
    if (button == Left) modFrmMove::FormMove(*this);
}

void frmMain::lblpiano_MouseMove(int index) {
    if (index == 13) lblpiano[13]->setCursor(imgMouseUp);
    DrawButtonHover(100);
    ShowTip(index);
}

void frmMain::lblpiano_MouseUp(int index, int button) {
    if (index == 13) lblpiano[13]->setCursor(imgMouseUp);
    if (button == Right) ShowMainMenu();
    Klavora1->PianoSetFocus();
}

void frmMain::picKlavora_MouseDown(int button) {
    Klavora1->PianoSetFocus();
    if (button == Left) modFrmMove::FormMove(*this);
}

void frmMain::picKlavora_MouseMove() {
    DrawButtonHover(100);
    ShowTip(13);
}

void frmMain::picKlavora_MouseUp(int button) {
    Klavora1->PianoSetFocus();
    if (button == Right) ShowMainMenu();
}

void frmMain::Klavora1_MouseMove() {
    DrawButtonHover(100);
    lblpiano[12]->setText(Klavora1->KeyTip());
}

// ---- instrument selector ----

void frmMain::cboMusical_Click() {
    if (DigitPending || DigitSelecting) return;
    if (Klavora1->Channel() == 10) {
        cboMusical->setCurrentIndex(128);
        lblpiano[4]->setText(QString::number(Klavora1->Channel()));
        return;
    }
    if (cboMusical->currentIndex() == 128) {
        cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
        return;
    }
    shell_.CurrentMusical = static_cast<std::int16_t>(cboMusical->currentIndex() + 1);
    Klavora1->ChangeMusical(shell_.CurrentMusical);
    lblpiano[4]->setText(QString::number(Klavora1->Channel()));
    Klavora1->PianoSetFocus();
}

// Back to the keyboard after anything that took the selector away (the window coming to
// the front, a dialog that disabled it).
void frmMain::AttachMusicalCombo() {
    cboMusical->setEnabled(true);
    Klavora1->PianoSetFocus();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !shell_.JukeboxMode)
        AttachMusicalCombo();
}

// ---- command keys ----

void frmMain::Form_KeyDown(int key, int shift) {
    using namespace modCommandKeys;
    if (!shell_.JukeboxMode) {
        // The metronome pause and the Shift+digit choice
        if (PausesMetronome(key)) metronome->Pause();
        if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
            DigitPending = true;
            DigitValue = static_cast<std::int16_t>(key - '0');
            DigitMusical = DigitChoice(static_cast<std::int16_t>(cboMusical->currentIndex() + 1),
                                       DigitValue);
            if (DigitValue == 0) DigitValue = 10;
            DigitSelecting = true;
            cboMusical->setCurrentIndex(DigitMusical - 1);
        }
        switch (CommandKeyDown(key, shift)) {
        case Command::Close: CloseMainWindow(); return;
        case Command::Mute: Klavora1->MuteKeyStopNote(); break;
        // The device and octave keys do what their buttons do, without the release handler.
        case Command::PrevDevice: RunButtonCommand(0); break;
        case Command::NextDevice: RunButtonCommand(1); break;
        case Command::PrevChannel: lblButton_MouseUp(2, Left); break;
        case Command::NextChannel: lblButton_MouseUp(3, Left); break;
        case Command::DownOctave: RunButtonCommand(4); break;
        case Command::UpOctave: RunButtonCommand(5); break;
        case Command::PrevMusical:
            Klavora1->PrevMusical();
            cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
            break;
        case Command::NextMusical:
            Klavora1->NextMusical();
            cboMusical->setCurrentIndex(Klavora1->ChannelMusical() - 1);
            break;
        case Command::Readme: OpenReadme(0); break;
        default: break;
        }
        if (unloaded_) return;
        if (IsCommandKey(key)) Klavora1->PianoSetFocus();
    }
    if (shift == platform::KeyCodes::AltMask && key == platform::KeyCodes::VK_F1 + 3)
        CloseMainWindow();
}

void frmMain::Form_KeyUp(int key, int shift) {
    using namespace modCommandKeys;
    if (shell_.JukeboxMode) return;
    if (shift == platform::KeyCodes::ShiftMask && IsMainDigit(key)) {
        metronome->Resume();
        Klavora1->ChangeMusical(DigitMusical);
        DigitPending = false;
    } else if (IsMainDigit(key) && DigitPending) {
        Klavora1->ChangeMusical(DigitMusical); // Shift was let go first
        DigitPending = false;
    }
    DigitSelecting = false;
    if (PausesMetronome(key)) metronome->Resume();
    switch (CommandKeyUp(key, shift)) {
    case Command::KeyStyle: lblButton_MouseUp(12, Left); break;
    case Command::KeyPlay: lblButton_MouseUp(13, Left); break;
    default: break;
    }
}

void frmMain::OpenReadme(int /*kind*/) {
    platform::Desktop::OpenDocument(QApplication::applicationDirPath() + "/Readme.txt");
}

// ---- event routing ----

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Key preview: the window sees the key first, once, and never swallows it.
        if (watched != QApplication::focusWidget() && watched != this) return false;
        if (!isAncestorOf(static_cast<QWidget*>(watched)) && watched != this) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = platform::KeyCodes::FromKeyEvent(*key);
        const int shift =
            platform::KeyCodes::ShiftState(key->modifiers(), code, type == QEvent::KeyPress);
        if (type == QEvent::KeyPress)
            Form_KeyDown(code, shift);
        else if (!key->isAutoRepeat()) // a repeat's release is not a key-up
            Form_KeyUp(code, shift);
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int button = platform::ButtonCode(mouse->button());
    for (int i = 0; i < int(lblpiano.size()); ++i) {
        if (watched != lblpiano[i]) continue;
        if (type == QEvent::MouseButtonPress) lblpiano_MouseDown(i, button);
        if (type == QEvent::MouseMove) lblpiano_MouseMove(i);
        if (type == QEvent::MouseButtonRelease) lblpiano_MouseUp(i, button);
        return true;
    }
    if (watched == picKlavora) {
        if (type == QEvent::MouseButtonPress) picKlavora_MouseDown(button);
        if (type == QEvent::MouseMove) picKlavora_MouseMove();
        if (type == QEvent::MouseButtonRelease) picKlavora_MouseUp(button);
        return true;
    }
    return false;
}
