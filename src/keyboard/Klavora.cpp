#include "Klavora.h"

#include "Chords.h"
#include "HandCursors.h"
#include "KeyLooks.h"
#include "KeySlots.h"
#include "KeyTip.h"
#include "PianoKey.h"
#include "frmUDeviceMenu.h"
#include "modUPianoGeneral.h"
#include "platform/Alerts.h"
#include "platform/KeyCodes.h"
#include "platform/PropertyBag.h"
#include "platform/Services.h"
#include "platform/WinColor.h"
#include "volume/modUAudioVolume.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr std::uint32_t ButtonFace = 0x8000000F;
const QString Down = QStringLiteral("1");
const QString Up = QStringLiteral("0");

bool ValidKey(int key) {
    return key >= 0 && key < Klavora::KeyCount;
}
} // namespace

Klavora::Klavora(platform::Services& services, QWidget* parent)
    : QWidget(parent), imgHand(HandCursors::Hand()), imgHanddown(HandCursors::Handdown()),
      services_(services) {
    setFocusPolicy(Qt::StrongFocus);
    menu_ = std::make_unique<frmUDeviceMenu>(*this);
    out_ = std::make_unique<modUKlavora>(s_, *services_.midi, *services_.alerts, *menu_);
    picKeyBack = new QFrame(this);
    picKeyBack->setObjectName("picKeyBack");
    picPicKeyBack = new QFrame(this);
    picPicKeyBack->setObjectName("picPicKeyBack");
    // The keys lie in the backgrounds' inner area, inside the border. A click that reaches a
    // background (between keys, or on a disabled key) stays there, as it did not reach the host.
    for (int set = 0; set < 2; ++set) {
        QWidget* back = set == 0 ? picKeyBack : picPicKeyBack;
        back->setAttribute(Qt::WA_NoMousePropagation);
        keyClient_[set] = new QWidget(back);
        keyClient_[set]->setAttribute(Qt::WA_NoMousePropagation);
    }
    tmrDemoPlay.setInterval(200);
    InitProperties();
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

Klavora::~Klavora() {
    if (drag_.Active()) QGuiApplication::restoreOverrideCursor();
    OffPiano();
}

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

void Klavora::Focus() { PianoSetFocus(); }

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
    LayoutKeyBacks();
}

void Klavora::LayoutKeyBacks() {
    for (int set = 0; set < 2; ++set) {
        auto* back = static_cast<QFrame*>(set == 0 ? picKeyBack : picPicKeyBack);
        keyClient_[set]->setGeometry(back->contentsRect());
    }
}

void Klavora::SetTopKeysEnabled(bool enabled) {
    for (int k = 43; k < KeyCount; ++k) {
        if (Key[k]) Key[k]->setEnabled(enabled);
        if (picKey[k]) picKey[k]->setEnabled(enabled);
    }
}

void Klavora::InitKeys() {
    if (!Key[0]) {
        for (int k = 0; k < KeyCount; ++k) {
            for (int set = 0; set < 2; ++set) {
                auto* key = new PianoKey(set, k, keyClient_[set]);
                connect(key, &PianoKey::mouseDown, this, &Klavora::KeyMouseDown);
                connect(key, &PianoKey::mouseMove, this, &Klavora::KeyMouseMove);
                connect(key, &PianoKey::mouseUp, this, &Klavora::KeyMouseUp);
                (set == 0 ? Key : picKey)[k] = key;
            }
        }
        // Black keys in front of the white keys.
        for (int k = 0; k < KeyCount; ++k)
            if (KeyLooks::IsBlackKey(k)) Key[k]->raise(), picKey[k]->raise();
    }
    for (int k = 0; k < KeyCount; ++k) {
        Key[k]->Tag = Up;
        Key[k]->setCursor(imgHand);
        picKey[k]->setCursor(imgHand);
        DrawKeyUp(static_cast<std::int16_t>(k));
    }
}

PianoKey* Klavora::CurrentKey(int key) const {
    if (!ValidKey(key)) return nullptr;
    return s_.KeyStyle == 1 ? picKey[key] : Key[key];
}

bool Klavora::IsKeyDown(int key) const {
    const PianoKey* w = CurrentKey(key);
    return w && w->IsDown();
}

void Klavora::ShowKeyDown(PianoKey* w) {
    w->setCursor(imgHanddown);
    if (w->KeySet() == KeyLooks::PictureKeys) {
        DrawKeyDown(static_cast<std::int16_t>(w->Index()));
    } else {
        w->setValue(1);
    }
    w->Tag = Down;
}

void Klavora::ShowKeyUp(PianoKey* w) {
    w->setCursor(imgHand);
    if (w->KeySet() == KeyLooks::PictureKeys) {
        DrawKeyUp(static_cast<std::int16_t>(w->Index()));
    } else {
        w->setValue(0);
    }
    w->Tag = Up;
}

void Klavora::DrawKeyUp(std::int16_t key) {
    if (!ValidKey(key)) return;
    picKey[key]->DrawLook(KeyLooks::PictureKeyLook(KeyLooks::IsBlackKey(key), false), false);
}

void Klavora::DrawKeyDown(std::int16_t key) {
    if (!ValidKey(key)) return;
    picKey[key]->DrawLook(KeyLooks::PictureKeyLook(KeyLooks::IsBlackKey(key), true), true);
}

// ---- computer keyboard ----

void Klavora::KeyDown(std::int16_t KeyCode, std::int16_t Shift) {
    HandleKeyDown(KeyCode, Shift);
}

int Klavora::HandleKeyDown(int keyCode, int shift) {
    const KeySlots::KeyDownStep step =
        KeySlots::KeyDown(keyCode, shift, s_.OctaveName, s_.KeyLayout, s_.KeyTable);
    switch (step.action) {
    case KeySlots::KeyDownAction::Nothing:
        return -1;
    case KeySlots::KeyDownAction::Beep:
        services_.alerts->beep();
        return -1;
    case KeySlots::KeyDownAction::Press:
        break;
    }
    KeyNoteOn(static_cast<std::int16_t>(step.key));
    SendKeyPressure(static_cast<std::int16_t>(step.pressureKey));
    return step.key;
}

void Klavora::KeyUp(std::int16_t KeyCode, std::int16_t Shift) {
    KeyNoteOff(
        static_cast<std::int16_t>(KeySlots::KeyUp(KeyCode, Shift, s_.KeyLayout, s_.KeyTable)));
}

void Klavora::KeyNoteOn(std::int16_t key) {
    PianoKey* w = CurrentKey(key);
    if (!w || w->IsDown()) return; // a held key sounds once
    if (s_.KeyPlaying)
        ShowKeyDown(w);
    else
        w->Tag = Down;
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void Klavora::KeyNoteOff(std::int16_t key) {
    PianoKey* w = CurrentKey(key);
    if (!w) return;
    if (s_.KeyPlaying)
        ShowKeyUp(w);
    else
        w->Tag = Up;
    out_->SendNote(Midi::NoteOff, key, 0);
}

void Klavora::SendKeyPressure(std::int16_t key) {
    out_->SendNote(Midi::KeyPressure, key, s_.Volume);
}

void Klavora::keyPressEvent(QKeyEvent* event) {
    // A held key repeats as further presses (flagged as repeats on X11); each is a key-down:
    // the note stays on and one more key pressure message goes out.
    const int code = platform::KeyCodes::FromKeyEvent(*event);
    const int shift = platform::KeyCodes::ShiftState(event->modifiers(), code, true);
    const int key = HandleKeyDown(code, shift);
    const auto held = [code](const auto& entry) { return entry.first == code; };
    if (key != -1 && std::none_of(heldKeys_.begin(), heldKeys_.end(), held))
        heldKeys_.emplace_back(code, key);
    event->accept();
}

void Klavora::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // X11 sends a release before every repeated press of a held key: the key is still down.
    if (event->isAutoRepeat()) return;
    const int code = platform::KeyCodes::FromKeyEvent(*event);
    const int shift = platform::KeyCodes::ShiftState(event->modifiers(), code, false);
    std::erase_if(heldKeys_, [code](const auto& entry) { return entry.first == code; });
    KeyUp(static_cast<std::int16_t>(code), static_cast<std::int16_t>(shift));
}

void Klavora::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The key-ups of keys held now go to whatever took the keyboard; release them here, or
    // their notes would go on sounding.
    ReleaseHeldKeys();
}

void Klavora::ReleaseHeldKeys() {
    const auto held = std::exchange(heldKeys_, {});
    for (const auto& [code, key] : held)
        KeyNoteOff(static_cast<std::int16_t>(key));
}

// ---- mouse playing ----

void Klavora::MouseNoteOn(std::int16_t key) {
    PianoKey* w = CurrentKey(key);
    if (!w || w->IsDown()) return;
    ShowKeyDown(w);
    out_->SendNote(Midi::NoteOn, key, s_.Volume);
}

void Klavora::MouseNoteOff(std::int16_t key) {
    PianoKey* w = CurrentKey(key);
    if (!w) return;
    ShowKeyUp(w);
    out_->SendNote(Midi::NoteOff, key, 0);
}

void Klavora::ChordOn(std::int16_t key) {
    // Tones above the top key have no key: they are left out, the others still sound.
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOn(static_cast<std::int16_t>(tone));
}

void Klavora::ChordOff(std::int16_t key) {
    for (int tone : Chords::ChordKeys(s_.ChordMode, key))
        MouseNoteOff(static_cast<std::int16_t>(tone));
}

void Klavora::MakeKeyTip(std::int16_t key) {
    s_.KeyTip = ::KeyTip::MakeKeyTip(key, s_.BaseNote, s_.ChannelIndex, s_.ChordMode);
}

void Klavora::KeyDragOver(int Index, int State) {
    if (s_.ChordMode == 0) {
        // Every drag-over, also within the same key, turns the other keys off and repeats the
        // key pressure message.
        for (int j = 0; j < KeyCount; ++j)
            if (j != Index && IsKeyDown(j)) MouseNoteOff(static_cast<std::int16_t>(j));
        MouseNoteOn(static_cast<std::int16_t>(Index));
        SendKeyPressure(static_cast<std::int16_t>(Index));
        return;
    }
    // Entering a key releases the chords of the keys down, lowest first; releasing a chord
    // releases its upper tones, so the scan finds them up when it gets there.
    if (State == MousePlay::Enter)
        for (int j = 0; j < KeyCount; ++j)
            if (j != Index && IsKeyDown(j)) ChordOff(static_cast<std::int16_t>(j));
    ChordOn(static_cast<std::int16_t>(Index));
}

void Klavora::KeyDragDrop(int Index) {
    if (s_.ChordMode == 0)
        MouseNoteOff(static_cast<std::int16_t>(Index));
    else
        ChordOff(static_cast<std::int16_t>(Index));
}

int Klavora::KeyUnderPointer(const QPointF& globalPos) const {
    // The topmost key widget under the pointer: a black key wins over the white key beneath.
    const int set = s_.KeyStyle == 1 ? 1 : 0;
    QWidget* client = keyClient_[set];
    auto* key =
        qobject_cast<PianoKey*>(client->childAt(client->mapFromGlobal(globalPos.toPoint())));
    if (!key || !key->isEnabled()) return -1; // a disabled key takes no drop
    return key->Index();
}

void Klavora::EndDrag(int dropKey) {
    const int target = drag_.Finish(dropKey);
    QGuiApplication::restoreOverrideCursor();
    // Released outside the keys: no drop, the last key goes on sounding.
    if (target != -1) KeyDragDrop(target);
}

void Klavora::RaiseMouseEvent(HostEvent which, PianoKey* key, int button, QMouseEvent* event) {
    // Picture keys measure in pixels, check-box keys in twips of their background.
    const float scale = key->KeySet() == KeyLooks::PictureKeys ? 1.0f : 15.0f;
    const auto index = static_cast<std::int16_t>(key->Index());
    const auto b = static_cast<std::int16_t>(button);
    const auto shift = static_cast<std::int16_t>(MousePlay::ShiftValue(event->modifiers()));
    const float x = float(event->position().x()) * scale, y = float(event->position().y()) * scale;
    switch (which) {
    case HostEvent::MouseDown:
        emit MouseDown(index, b, shift, x, y);
        break;
    case HostEvent::MouseMove:
        emit MouseMove(index, b, shift, x, y);
        break;
    case HostEvent::MouseUp:
        emit MouseUp(index, b, shift, x, y);
        break;
    }
}

void Klavora::KeyMouseDown(PianoKey* key, QMouseEvent* event) {
    if (drag_.Active()) {
        if ((event->buttons() & Qt::LeftButton) && event->button() != Qt::LeftButton)
            return;  // other buttons are not seen while dragging
        EndDrag(-1); // a drag whose release never came (the pointer was taken away)
    }
    RaiseMouseEvent(HostEvent::MouseDown, key, MousePlay::ButtonValue(event->button()), event);
    if (event->button() != Qt::LeftButton) return;
    // A left press drags the key: the pressing hand is the drag icon, and the pressed key gets
    // the first drag-over.
    QGuiApplication::setOverrideCursor(imgHanddown);
    for (const MousePlay::DragOverStep& step : drag_.Start(key->Index()))
        KeyDragOver(step.key, step.state);
}

void Klavora::KeyMouseMove(PianoKey* key, QMouseEvent* event) {
    if (drag_.Active()) {
        if (!(event->buttons() & Qt::LeftButton)) {
            EndDrag(-1);
        } else {
            for (const MousePlay::DragOverStep& step :
                 drag_.MoveTo(KeyUnderPointer(event->globalPosition())))
                KeyDragOver(step.key, step.state);
            return;
        }
    }
    if (event->buttons() == Qt::NoButton) MakeKeyTip(static_cast<std::int16_t>(key->Index()));
    RaiseMouseEvent(HostEvent::MouseMove, key, MousePlay::ButtonsValue(event->buttons()), event);
}

void Klavora::KeyMouseUp(PianoKey* key, QMouseEvent* event) {
    if (drag_.Active()) {
        if (event->button() != Qt::LeftButton) return;
        const int over = KeyUnderPointer(event->globalPosition());
        EndDrag(over);
        RaiseMouseEvent(HostEvent::MouseUp, key, 1, event);
        if (over == key->Index()) emit Click(static_cast<std::int16_t>(over));
        return;
    }
    if (event->button() == Qt::RightButton) menu_->mnuKey->exec(event->globalPosition().toPoint());
    RaiseMouseEvent(HostEvent::MouseUp, key, MousePlay::ButtonValue(event->button()), event);
}

void Klavora::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    picKeyBack->setGeometry(rect());
    picPicKeyBack->setGeometry(rect());
    LayoutKeyBacks();
}
