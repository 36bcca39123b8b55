#include "Klavora.h"

// The one place where the instrument, its key view and its menu form meet.

#include "KeyAccessibility.h"
#include "KeyView.h"
#include "KeyboardInstrument.h"
#include "frmUDeviceMenu.h"
#include "platform/PropertyBag.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyRepeat.h"
#include "widgets/SystemColors.h"

#include <QKeyEvent>
#include <QMenu>

Klavora::Klavora(platform::Services& services, QWidget* parent)
    : SkinnedWidget(0, parent), instrument_(std::make_unique<KeyboardInstrument>(services)),
      view_(new KeyView(this)), menu_(std::make_unique<frmUDeviceMenu>(instrument_->state())),
      keyGate_(std::make_unique<platform::KeyRepeatGate>(
          this, [this](int code, int shift) { instrument_->computerKeyRelease(code, shift); })) {
    setFocusPolicy(Qt::StrongFocus);
    Wire();
    InitProperties();
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

Klavora::~Klavora() {
    OffPiano();
}

void Klavora::Wire() {
    KeyboardInstrument* i = instrument_.get();
    connect(i, &KeyboardInstrument::keyShown, view_, &KeyView::showKey);
    connect(i, &KeyboardInstrument::topKeysEnabled, view_, &KeyView::setTopKeysEnabled);
    connect(i, &KeyboardInstrument::focusWanted, this, &Klavora::PianoSetFocus);
    connect(i, &KeyboardInstrument::deviceStatusChanged, this, &Klavora::DeviceStatusChanged);
    connect(i, &KeyboardInstrument::instrumentChosen, this, &Klavora::InstrumentChosen);
    connect(i, &KeyboardInstrument::keyNotesChanged, this,
            [this] { KeyAccessibility::KeyNamesChanged(*this); });

    connect(view_, &KeyView::keyDragOver, i, &KeyboardInstrument::keyDragOver);
    connect(view_, &KeyView::keyDragDrop, i, &KeyboardInstrument::keyDragDrop);
    connect(view_, &KeyView::keyHover, i, [i](int key) { i->MakeKeyTip(std::int16_t(key)); });
    connect(view_, &KeyView::keyMenu, this, &Klavora::ShowKeyMenu);
    connect(view_, &KeyView::Click, this, [this](int key) { emit Click(std::int16_t(key)); });
    connect(view_, &KeyView::MouseDown, this, &Klavora::MouseDown);
    connect(view_, &KeyView::MouseMove, this, &Klavora::MouseMove);
    connect(view_, &KeyView::MouseUp, this, &Klavora::MouseUp);

    connect(menu_.get(), &frmUDeviceMenu::device_Click, i, &KeyboardInstrument::SelectDevice);
    connect(menu_.get(), &frmUDeviceMenu::chan_Click, i, &KeyboardInstrument::selectChannel);
    connect(menu_.get(), &frmUDeviceMenu::mnuKeyboard_Click, i, &KeyboardInstrument::chooseLayout);
    connect(menu_.get(), &frmUDeviceMenu::mnuPianoCode_Click, i, &KeyboardInstrument::chooseChord);
    connect(menu_.get(), &frmUDeviceMenu::mnuKeySet_Click, i, &KeyboardInstrument::chooseKeySet);
}

void Klavora::ShowKeyMenu(const QPoint& global) {
    platform::ShowMenuWithKeysLetGo(*menu_->mnuKey, global, platform::MenuShow::Modal,
                                    LetGoHeldKeys(), [this] { keyGate_->forgetReleased(); });
}

std::vector<int> Klavora::LetGoHeldKeys() {
    // The instrument knows which of them sound; the others get no note off.
    std::vector<int> codes = keyGate_->letGoAll(false);
    instrument_->releaseHeldKeys();
    return codes;
}

// ---- switching on and off ----

bool Klavora::OnPiano() {
    return instrument_->OnPiano();
}
bool Klavora::OffPiano() {
    return instrument_->OffPiano();
}

// ---- instruments, devices, channels ----

void Klavora::ChangeMusical(std::int16_t MusicalNumber) {
    if (instrument_->ChangeMusical(MusicalNumber)) Focus();
}

void Klavora::PrevMusical() {
    instrument_->PrevMusical();
    Focus();
}

void Klavora::NextMusical() {
    instrument_->NextMusical();
    Focus();
}

void Klavora::PrevDevice() {
    instrument_->PrevDevice();
    Focus();
}

void Klavora::NextDevice() {
    instrument_->NextDevice();
    Focus();
}

void Klavora::PrevChannel() {
    instrument_->PrevChannel();
    Focus();
}

void Klavora::NextChannel() {
    instrument_->NextChannel();
    Focus();
}

void Klavora::ChangeChannel(std::int16_t iChannel) {
    instrument_->ChangeChannel(iChannel);
    Focus();
}

// ---- sound values ----

void Klavora::ChangeBender(std::int16_t iBender) {
    instrument_->ChangeBender(iBender);
    Focus();
}

void Klavora::ChangeVolume(std::int16_t VolumeNum) {
    instrument_->ChangeVolume(VolumeNum);
    Focus();
}

void Klavora::ChangeMidiVolume(std::int16_t MidiVolumeNum) {
    instrument_->ChangeMidiVolume(MidiVolumeNum);
}

void Klavora::UpOctave() {
    instrument_->UpOctave();
    Focus();
}

void Klavora::DownOctave() {
    instrument_->DownOctave();
    Focus();
}

void Klavora::ChangePan(std::int16_t PanVal) {
    instrument_->ChangePan(PanVal);
    Focus();
}

void Klavora::LeftPan() {
    ChangePan(0);
}
void Klavora::CenterPan() {
    ChangePan(64);
}
void Klavora::RightPan() {
    ChangePan(127);
}

void Klavora::MuteKeyStopNote() {
    instrument_->MuteKeyStopNote();
}

void Klavora::PianoSetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void Klavora::Focus() {
    PianoSetFocus();
}

void Klavora::KeyBoardLayout(std::int32_t eStyle) {
    instrument_->KeyBoardLayout(eStyle);
}

std::int16_t Klavora::GetChannelMusical() const {
    return instrument_->GetChannelMusical();
}

// ---- demo player ----

void Klavora::OnDemoPlay() {
    instrument_->OnDemoPlay();
}
void Klavora::OffDemoPlay() {
    instrument_->OffDemoPlay();
}
void Klavora::DemoPlayStop() {
    instrument_->DemoPlayStop();
}
void Klavora::DemoStartNote(std::int16_t iKey) {
    instrument_->DemoStartNote(iKey);
}
void Klavora::DemoStopNote(std::int16_t iKey) {
    instrument_->DemoStopNote(iKey);
}
void Klavora::DemoTimerInterval(std::int32_t iInterval) {
    instrument_->DemoTimerInterval(iInterval);
}

// ---- properties ----

const KeyboardState& Klavora::State() const {
    return instrument_->state();
}

Recorder& Klavora::GetRecorder() {
    return instrument_->recorder();
}

std::int16_t Klavora::Channel() const {
    return instrument_->state().ChannelIndex + 1;
}
void Klavora::setChannelMusical(std::int16_t iChannel) {
    instrument_->setChannelMusical(iChannel);
}
QString Klavora::DeviceName() const {
    return instrument_->state().DeviceName;
}
Klavora::DeviceStatus Klavora::GetDeviceStatus() const {
    return instrument_->state().DeviceError ? DeviceStatus::ChangeDevice : DeviceStatus::Ready;
}

QString Klavora::DeviceChangeErr() const {
    return GetDeviceStatus() == DeviceStatus::Ready ? "Ready" : "Change Device";
}
QString Klavora::MusicalName() const {
    return instrument_->state().MusicalName;
}
QString Klavora::KeyTip() const {
    return instrument_->state().KeyTip;
}
QString Klavora::Octave() const {
    return instrument_->state().OctaveName;
}
std::int16_t Klavora::Volume() const {
    return instrument_->state().Volume;
}
std::int16_t Klavora::Pan() const {
    return instrument_->state().PanValue;
}
std::int16_t Klavora::Bender() const {
    return instrument_->Bender();
}
std::int16_t Klavora::MidiVolume() const {
    return instrument_->MidiVolume();
}
bool Klavora::DemoPlay() const {
    return instrument_->DemoPlay();
}
bool Klavora::KeyPlaying() const {
    return instrument_->state().KeyPlaying;
}

std::int16_t Klavora::KeyStyle() {
    ApplyKeyStyle();
    return instrument_->state().KeyStyle;
}

void Klavora::setKeyStyle(std::int32_t Style) {
    instrument_->setKeyStyle(Style);
    ApplyKeyStyle();
    Focus();
    emit PropertyChanged("KeyStyle");
}

void Klavora::setKeyPlaying(bool bKeyPlaying) {
    instrument_->setKeyPlaying(bKeyPlaying);
    Focus();
    emit PropertyChanged("KeyPlaying");
}

std::int16_t Klavora::BorderStyle() {
    ApplyBackground();
    return instrument_->state().BorderStyle;
}

void Klavora::setBorderStyle(std::int32_t Style) {
    instrument_->setBorderStyle(Style);
    ApplyBackground();
    Focus();
    emit PropertyChanged("BorderStyle");
}

std::uint32_t Klavora::Backcolor() {
    ApplyBackground();
    return instrument_->state().Backcolor;
}

void Klavora::setBackcolor(std::uint32_t Color) {
    instrument_->setBackcolor(Color);
    ApplyBackground();
    Focus();
    emit PropertyChanged("BackColor");
}

void Klavora::InitProperties() {
    instrument_->setBackcolor(platform::SysColor::ButtonFace);
    instrument_->setBorderStyle(0);
    instrument_->setKeyStyle(0);
    instrument_->setKeyPlaying(true);
    instrument_->KeyBoardLayout(0);
}

void Klavora::ReadProperties(const platform::PropertyBag& bag) {
    instrument_->setBackcolor(
        bag.readProperty("BackColor", platform::SysColor::ButtonFace).toUInt());
    instrument_->setBorderStyle(bag.readProperty("BorderStyle", 0).toInt());
    instrument_->setKeyStyle(bag.readProperty("KeyStyle", 0).toInt());
    instrument_->setKeyPlaying(bag.readProperty("KeyPlaying", true).toBool());
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

void Klavora::WriteProperties(platform::PropertyBag& bag) {
    const KeyboardState& s = instrument_->state();
    bag.writeProperty("BackColor", s.Backcolor, platform::SysColor::ButtonFace);
    bag.writeProperty("BorderStyle", s.BorderStyle, 0);
    bag.writeProperty("KeyStyle", s.KeyStyle, 0);
    bag.writeProperty("KeyPlaying", s.KeyPlaying, true);
    ApplyBackground();
    ApplyKeyStyle();
}

void Klavora::ResetKeyTable() {
    instrument_->ResetKeyTable();
}

// ---- key sets ----

void Klavora::ApplyKeyStyle() {
    instrument_->SendAllSoundOff();
    view_->showKeyStyle(instrument_->state().KeyStyle);
}

void Klavora::ApplyBackground() {
    view_->showBackground(instrument_->state().BorderStyle, instrument_->state().Backcolor);
}

void Klavora::InitKeys() {
    view_->InitKeys();
    instrument_->clearMarkers(KeyLooks::CheckBoxKeys);
}

void Klavora::DrawKeyUp(std::int16_t key) {
    view_->DrawKeyUp(key);
}
void Klavora::DrawKeyDown(std::int16_t key) {
    view_->DrawKeyDown(key);
}

// ---- computer keyboard ----

void Klavora::KeyDown(std::int16_t KeyCode, std::int16_t Shift) {
    instrument_->KeyDown(KeyCode, Shift);
}
void Klavora::KeyUp(std::int16_t KeyCode, std::int16_t Shift) {
    instrument_->KeyUp(KeyCode, Shift);
}
void Klavora::KeyNoteOn(std::int16_t key) {
    instrument_->KeyNoteOn(key);
}
void Klavora::KeyNoteOff(std::int16_t key) {
    instrument_->KeyNoteOff(key);
}
void Klavora::SendKeyPressure(std::int16_t key) {
    instrument_->SendKeyPressure(key);
}

void Klavora::keyPressEvent(QKeyEvent* event) {
    // A held key repeats as further presses; each is a key-down: the note stays on and one
    // more key pressure message goes out. A key let go when the focus left stays silent.
    event->accept();
    const int code = platform::KeyCodes::FromKeyEvent(*event);
    if (keyGate_->press(code, *event) == platform::KeyRepeat::Press::Muted) return;
    instrument_->computerKeyPress(code,
                                  platform::KeyCodes::ShiftState(event->modifiers(), code, true));
}

void Klavora::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // X11 sends a release before every repeated press of a held key: the gate tells them
    // from a real key-up.
    const int code = platform::KeyCodes::FromKeyEvent(*event);
    keyGate_->release(code, platform::KeyCodes::ShiftState(event->modifiers(), code, false),
                      *event);
}

void Klavora::focusOutEvent(QFocusEvent* event) {
    SkinnedWidget::focusOutEvent(event);
    // The key-ups of keys held now go to whatever took the keyboard; release them here, or
    // their notes would go on sounding.
    LetGoHeldKeys();
}

void Klavora::focusInEvent(QFocusEvent* event) {
    SkinnedWidget::focusInEvent(event);
    keyGate_->forgetReleased();
}

// ---- mouse playing ----

void Klavora::MouseNoteOn(std::int16_t key) {
    instrument_->MouseNoteOn(key);
}
void Klavora::MouseNoteOff(std::int16_t key) {
    instrument_->MouseNoteOff(key);
}
void Klavora::ChordOn(std::int16_t key) {
    instrument_->ChordOn(key);
}
void Klavora::ChordOff(std::int16_t key) {
    instrument_->ChordOff(key);
}
void Klavora::MakeKeyTip(std::int16_t key) {
    instrument_->MakeKeyTip(key);
}

void Klavora::resizeEvent(QResizeEvent* event) {
    SkinnedWidget::resizeEvent(event);
    view_->setGeometry(rect());
}
