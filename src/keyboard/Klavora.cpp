#include "Klavora.h"

#include "frmUDeviceMenu.h"
#include "KeySlots.h"
#include "modUPianoGeneral.h"
#include "platform/Alerts.h"
#include "platform/PropertyBag.h"
#include "platform/Services.h"
#include "platform/WinColor.h"
#include "volume/modUAudioVolume.h"

#include <QAction>
#include <QFrame>
#include <cmath>

namespace {
constexpr std::uint32_t ButtonFace = 0x8000000F;

bool IsBlackKey(int key) {
    const int n = key % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

int WhiteIndex(int key) {
    int w = 0;
    for (int k = 0; k < key; ++k)
        if (!IsBlackKey(k)) ++w;
    return w;
}
} // namespace

Klavora::Klavora(platform::Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setFocusPolicy(Qt::StrongFocus);
    menu_ = std::make_unique<frmUDeviceMenu>(*this);
    out_ = std::make_unique<modUKlavora>(s_, *services_.midi, *services_.alerts, *menu_);
    picKeyBack = new QFrame(this);
    picKeyBack->setObjectName("picKeyBack");
    picPicKeyBack = new QFrame(this);
    picPicKeyBack->setObjectName("picPicKeyBack");
    tmrDemoPlay.setInterval(200);
    InitProperties();
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

Klavora::~Klavora() { OffPiano(); }

// ---- switching on and off ----

bool Klavora::OnPiano() {
    modUPianoGeneral::LoadChannelMusical(services_.settingsFile, s_);
    ResetKeyTable();

    out_->ListDevices();
    out_->SelectDevice(0);
    s_.DeviceName = modUKlavora::MapperCaption;

    s_.BaseNote = 60;
    s_.OctaveName = "BASE";
    SetTopKeysEnabled(true);

    s_.ChannelIndex = s_.SavedChannel;
    s_.PanValue = 64;
    s_.Volume = 64;
    s_.BendValue = 8192; // centre, and no pitch bend message

    out_->UpdateMusicalName();
    out_->SendProgramChange();
    out_->SendPan();

    for (int i = 0; i < 16; ++i) menu_->chan[i]->setChecked(i == s_.ChannelIndex);

    s_.PianoOn = true;
    s_.DemoPlay = false;
    s_.ChordMode = 0;
    for (int i = 0; i < 15; ++i) menu_->mnuPianoCode[i]->setChecked(i == 0);
    return true;
}

bool Klavora::OffPiano() {
    if (s_.PianoOn) modUPianoGeneral::SaveChannelMusical(services_.settingsFile, s_);
    if (tmrDemoPlay.isActive()) OffDemoPlay();
    services_.midi->close();
    s_.DeviceOpen = false;
    s_.PianoOn = false;
    return true;
}

// ---- instruments, devices, channels ----

void Klavora::ChangeMusical(std::int16_t MusicalNumber) {
    out_->SendAllSoundOff();
    if (s_.DemoPlay) return;
    if (MusicalNumber == 129) return; // the drum set is channel 10, not a program
    if (MusicalNumber >= 1 && MusicalNumber <= 128) {
        s_.currentMusical() = MusicalNumber;
        out_->UpdateMusicalName();
        out_->SendProgramChange();
    } else {
        services_.alerts->message("between 1 ~ 129 number.", "Musical change error for Melotrix",
                                  platform::AlertIcon::None);
    }
    Focus();
}

void Klavora::PrevMusical() {
    if (!s_.DemoPlay) {
        if (s_.currentMusical() == 1)
            services_.alerts->beep();
        else
            --s_.currentMusical();
        out_->SendProgramChange();
    }
    Focus();
}

void Klavora::NextMusical() {
    if (!s_.DemoPlay) {
        if (s_.currentMusical() == 128)
            services_.alerts->beep();
        else
            ++s_.currentMusical();
        out_->SendProgramChange();
    }
    Focus();
}

void Klavora::PrevDevice() {
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepPrevDevice();
    Focus();
}

void Klavora::NextDevice() {
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) out_->StepNextDevice();
    Focus();
}

void Klavora::StepChannel(int delta) {
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) {
        int ticked = -1;
        for (int i = 0; i < 16; ++i)
            if (menu_->chan[i]->isChecked()) ticked = i;
        const bool atEnd = delta > 0 ? s_.ChannelIndex == 15 : s_.ChannelIndex == 0;
        if (atEnd)
            services_.alerts->beep();
        else
            menu_->chan_Click(ticked + delta);
    }
    Focus();
}

void Klavora::PrevChannel() { StepChannel(-1); }
void Klavora::NextChannel() { StepChannel(+1); }

void Klavora::ChangeChannel(std::int16_t iChannel) {
    const std::int16_t before = s_.ChannelIndex;
    s_.ChannelIndex = s_.SavedChannel = iChannel;
    if (!s_.DemoPlay) {
        if (before >= 0 && before < 16) menu_->chan[before]->setChecked(false);
        if (iChannel >= 0 && iChannel < 16) menu_->chan[iChannel]->setChecked(true);
    }
    Focus();
}

// ---- sound values ----

void Klavora::ChangeBender(std::int16_t iBender) {
    s_.BendValue = static_cast<std::int16_t>(iBender * 129);
    out_->SendBender(s_.BendValue);
    Focus();
}

std::int16_t Klavora::Bender() const {
    return static_cast<std::int16_t>(std::nearbyint(s_.BendValue / 129.0));
}

void Klavora::ChangeVolume(std::int16_t VolumeNum) {
    if (!s_.DemoPlay) {
        if (VolumeNum < 0 || VolumeNum >= 128)
            services_.alerts->message("between 0 ~ 127 number.", "Volume change error for Melotrix",
                                      platform::AlertIcon::None);
        else
            s_.Volume = VolumeNum;
    }
    Focus();
}

void Klavora::ChangeMidiVolume(std::int16_t MidiVolumeNum) {
    if (MidiVolumeNum >= 0 && MidiVolumeNum <= 12)
        modUAudioVolume::SetAudioVolume(*services_.volume, MidiVolumeNum, MidiVolumeNum, 2);
}

std::int16_t Klavora::MidiVolume() const {
    std::int32_t left = 0, right = 0;
    modUAudioVolume::GetAudioVolume(*services_.volume, left, right, 2);
    return static_cast<std::int16_t>(std::max(left, right));
}

void Klavora::UpOctave() {
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) {
        const QString& o = s_.OctaveName;
        if (o == "2 UP") {
            services_.alerts->beep();
        } else if (o == "1 UP") {
            s_.BaseNote = 84, s_.OctaveName = "2 UP";
            SetTopKeysEnabled(false);
        } else if (o == "BASE") {
            s_.BaseNote = 72, s_.OctaveName = "1 UP";
        } else if (o == "1 DOWN") {
            s_.BaseNote = 60, s_.OctaveName = "BASE";
        } else if (o == "2 DOWN") {
            s_.BaseNote = 48, s_.OctaveName = "1 DOWN";
        }
    }
    Focus();
}

void Klavora::DownOctave() {
    out_->SendAllSoundOff();
    if (!s_.DemoPlay) {
        const QString& o = s_.OctaveName;
        if (o == "2 UP") {
            s_.BaseNote = 72, s_.OctaveName = "1 UP";
            SetTopKeysEnabled(true);
        } else if (o == "1 UP") {
            s_.BaseNote = 60, s_.OctaveName = "BASE";
        } else if (o == "BASE") {
            s_.BaseNote = 48, s_.OctaveName = "1 DOWN";
        } else if (o == "1 DOWN") {
            s_.BaseNote = 36, s_.OctaveName = "2 DOWN";
        } else if (o == "2 DOWN") {
            services_.alerts->beep();
        }
    }
    Focus();
}

void Klavora::ChangePan(std::int16_t PanVal) {
    if (!s_.DemoPlay) {
        if (PanVal < 0 || PanVal >= 128) {
            services_.alerts->message("between 0 ~ 127 number.", "Pan change error for Melotrix",
                                      platform::AlertIcon::None);
        } else {
            s_.PanValue = PanVal;
            out_->SendPan();
        }
    }
    Focus();
}

void Klavora::LeftPan() { ChangePan(0); }
void Klavora::CenterPan() { ChangePan(64); }
void Klavora::RightPan() { ChangePan(127); }

void Klavora::MuteKeyStopNote() { out_->SendAllSoundOff(); }

void Klavora::PianoSetFocus() { setFocus(Qt::OtherFocusReason); }

void Klavora::Focus() { setFocus(Qt::OtherFocusReason); }

void Klavora::KeyBoardLayout(std::int32_t eStyle) { s_.KeyLayout = eStyle; }

std::int16_t Klavora::GetChannelMusical() const { return s_.ChannelMusicals[s_.ChannelIndex]; }

// ---- demo player ----

void Klavora::OnDemoPlay() {}

void Klavora::OffDemoPlay() {
    tmrDemoPlay.stop();
    s_.DemoPlay = false;
}

void Klavora::DemoPlayStop() { OffDemoPlay(); }

void Klavora::DemoStartNote(std::int16_t iKey) {
    out_->SendNote(Midi::NoteOn, iKey, s_.Volume);
}

void Klavora::DemoStopNote(std::int16_t iKey) { out_->SendNote(Midi::NoteOff, iKey, 0); }

void Klavora::DemoTimerInterval(std::int32_t iInterval) { tmrDemoPlay.setInterval(iInterval); }

// ---- properties ----

std::int16_t Klavora::KeyStyle() {
    ApplyKeyStyle();
    return s_.KeyStyle;
}

void Klavora::setKeyStyle(std::int32_t Style) {
    s_.KeyStyle = static_cast<std::int16_t>(Style);
    ApplyKeyStyle();
    Focus();
    emit PropertyChanged("KeyStyle");
}

void Klavora::setKeyPlaying(bool bKeyPlaying) {
    s_.KeyPlaying = bKeyPlaying;
    Focus();
    emit PropertyChanged("KeyPlaying");
}

std::int16_t Klavora::BorderStyle() {
    ApplyBackground();
    return s_.BorderStyle;
}

void Klavora::setBorderStyle(std::int32_t Style) {
    s_.BorderStyle = static_cast<std::int16_t>(Style);
    ApplyBackground();
    Focus();
    emit PropertyChanged("BorderStyle");
}

std::uint32_t Klavora::Backcolor() {
    ApplyBackground();
    return s_.Backcolor;
}

void Klavora::setBackcolor(std::uint32_t Color) {
    s_.Backcolor = Color;
    ApplyBackground();
    Focus();
    emit PropertyChanged("BackColor");
}

void Klavora::InitProperties() {
    s_.Backcolor = ButtonFace;
    s_.BorderStyle = 0;
    s_.KeyStyle = 0;
    s_.KeyPlaying = true;
    s_.KeyLayout = 0;
}

void Klavora::ReadProperties(const platform::PropertyBag& bag) {
    s_.Backcolor = bag.ReadProperty("BackColor", ButtonFace).toUInt();
    s_.BorderStyle = static_cast<std::int16_t>(bag.ReadProperty("BorderStyle", 0).toInt());
    s_.KeyStyle = static_cast<std::int16_t>(bag.ReadProperty("KeyStyle", 0).toInt());
    s_.KeyPlaying = bag.ReadProperty("KeyPlaying", true).toBool();
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

void Klavora::WriteProperties(platform::PropertyBag& bag) {
    bag.WriteProperty("BackColor", s_.Backcolor, ButtonFace);
    bag.WriteProperty("BorderStyle", s_.BorderStyle, 0);
    bag.WriteProperty("KeyStyle", s_.KeyStyle, 0);
    bag.WriteProperty("KeyPlaying", s_.KeyPlaying, true);
    ApplyBackground();
    ApplyKeyStyle();
}

void Klavora::ResetKeyTable() { s_.KeyTable = KeySlots::DefaultKeyTable(); }

// ---- key sets ----

void Klavora::ApplyKeyStyle() {
    out_->SendAllSoundOff();
    if (s_.KeyStyle == 0) {
        picKeyBack->show();
        picPicKeyBack->hide();
    } else if (s_.KeyStyle == 1) {
        picPicKeyBack->show();
        picKeyBack->hide();
    }
}

void Klavora::ApplyBackground() {
    for (QWidget* back : {picKeyBack, picPicKeyBack}) {
        auto* frame = static_cast<QFrame*>(back);
        frame->setFrameStyle(s_.BorderStyle == 1 ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, platform::WinColor(s_.Backcolor));
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }
}

void Klavora::SetTopKeysEnabled(bool enabled) {
    for (int k = 43; k < KeyCount; ++k) {
        if (Key[k]) Key[k]->setEnabled(enabled);
        if (picKey[k]) picKey[k]->setEnabled(enabled);
    }
}

void Klavora::InitKeys() {
    if (Key[0]) return;
    for (int k = 0; k < KeyCount; ++k) {
        const bool black = IsBlackKey(k);
        const int x = black ? 16 * WhiteIndex(k - 1) + 11 : 16 * WhiteIndex(k);
        for (int set = 0; set < 2; ++set) {
            QWidget* key = new QWidget(set == 0 ? picKeyBack : picPicKeyBack);
            key->setObjectName(QString(set == 0 ? "Key(%1)" : "picKey(%1)").arg(k));
            const int width = black ? (set == 0 ? 10 : 9) : (set == 0 ? 17 : 16);
            key->setGeometry(x, black ? 1 : 0, width, black ? 41 : 73);
            QPalette p = key->palette();
            p.setColor(QPalette::Window, black ? Qt::black : Qt::white);
            key->setPalette(p);
            key->setAutoFillBackground(true);
            (set == 0 ? Key : picKey)[k] = key;
        }
    }
    for (int k = 0; k < KeyCount; ++k)
        if (IsBlackKey(k)) Key[k]->raise(), picKey[k]->raise();
}

void Klavora::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    picKeyBack->setGeometry(rect());
    picPicKeyBack->setGeometry(rect());
}
