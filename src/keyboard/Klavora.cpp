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

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

Klavora::Klavora(platform::Services& services, QWidget* parent)
    : SkinnedWidget(0, parent), instrument_(std::make_unique<KeyboardInstrument>(services)),
      view_(new KeyView(this)), menu_(std::make_unique<frmUDeviceMenu>(instrument_->state())),
      keyGate_(std::make_unique<platform::KeyRepeatGate>(
          this, [this](int code, int shift) { KeyWentUp(code, shift); })) {
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
    Wire();
    InitProperties();
    ApplyBackground();
    ApplyKeyStyle();
    InitKeys();
}

Klavora::~Klavora() {
    qApp->removeEventFilter(this);
    instrument_->OffPiano();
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
                                    LetGoHeldKeys(), [this] { ForgetReleasedKeys(); });
}

// Also the target of the instrument's FocusWanted signal, so the demo's start and stop come
// through here.
void Klavora::PianoSetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void Klavora::Focus() {
    PianoSetFocus();
}

// ---- properties ----

std::int16_t Klavora::Channel() const {
    return instrument_->state().ChannelIndex + 1;
}
std::int16_t Klavora::ChannelMusical() const {
    return instrument_->GetChannelMusical();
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

// Not a plain getter: applying the style also calls SendAllSoundOff, so reading this property
// interrupts playing. State().KeyStyle gives the same value without that.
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

// Goes to the view directly: the instrument's down-marker does not change and no note is sent. The
// same holds for DrawKeyDown.
void Klavora::DrawKeyUp(std::int16_t key) {
    view_->DrawKeyUp(key);
}
void Klavora::DrawKeyDown(std::int16_t key) {
    view_->DrawKeyDown(key);
}

// ---- computer keyboard ----

void Klavora::SetCommandKeys(CommandKey keyDown, CommandKey keyUp) {
    commandKeyDown_ = std::move(keyDown);
    commandKeyUp_ = std::move(keyUp);
}

// Every key event of the window passes here once, before any widget has it, and is never
// swallowed.
bool Klavora::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const KeyTarget target = TargetOf(watched, key);
    if (!target.window && !target.keyboard) return false;
    const int code = platform::KeyCodes::FromKeyEvent(key);
    const bool press = type == QEvent::KeyPress;
    const int shift = platform::KeyCodes::ShiftState(key.modifiers(), code, press);
    if (press)
        KeyPressed(code, shift, key, target);
    else
        KeyReleased(code, shift, key, target);
    return false;
}

// The window's keys are those of the widget with the focus in it, or the window's own when
// no widget has it; the keyboard's notes are the keys sent to the control itself. Tab and
// Shift+Tab move the focus on before the control would see them.
Klavora::KeyTarget Klavora::TargetOf(QObject* watched, const QKeyEvent& event) const {
    QWidget* host = window();
    KeyTarget target;
    target.window = watched == host || (watched == QApplication::focusWidget() &&
                                        host->isAncestorOf(static_cast<QWidget*>(watched)));
    const bool movesFocus = event.type() == QEvent::KeyPress &&
                            (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
                            !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    target.keyboard = watched == this && !movesFocus;
    return target;
}

// A held key repeats as further presses; each is a key-down: a command key acts again, the
// note stays on and one more key pressure message goes out. A key let go by force stays
// silent until its real release.
void Klavora::KeyPressed(int keyCode, int shift, const QKeyEvent& event, KeyTarget target) {
    if (keyGate_->press(keyCode, event) == platform::KeyRepeat::Press::Muted) return;
    if (target.window && commandKeyDown_) commandKeyDown_(keyCode, shift);
    if (target.keyboard) instrument_->computerKeyPress(keyCode, shift);
}

// X11 sends a release before every repeated press of a held key: the gate tells them from a
// real key-up, and runs KeyWentUp for those only.
void Klavora::KeyReleased(int keyCode, int shift, const QKeyEvent& event, KeyTarget target) {
    releasedTo_[keyCode] = target;
    keyGate_->release(keyCode, shift, event);
}

void Klavora::KeyWentUp(int keyCode, int shift) {
    const KeyTarget target = releasedTo_[keyCode];
    if (target.window && commandKeyUp_) commandKeyUp_(keyCode, shift);
    if (target.keyboard) instrument_->computerKeyRelease(keyCode, shift);
}

// The gate has seen the key already; taken here, it goes no further up the widgets.
void Klavora::keyPressEvent(QKeyEvent* event) {
    event->accept();
}
void Klavora::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

std::vector<int> Klavora::LetGoHeldKeys(LetGo how) {
    const std::vector<int> codes = keyGate_->letGoAll(false);
    if (how == LetGo::WithCommandKeyUps && commandKeyUp_)
        for (int code : codes)
            commandKeyUp_(code, 0);
    // The instrument knows which of them sound; the others get no note off.
    instrument_->releaseHeldKeys();
    return codes;
}

void Klavora::ForgetReleasedKeys() {
    keyGate_->forgetReleased();
}

void Klavora::focusOutEvent(QFocusEvent* event) {
    SkinnedWidget::focusOutEvent(event);
    // The key-ups of keys held now go to whatever took the keyboard; release them here, or
    // their notes would go on sounding.
    LetGoHeldKeys();
}

void Klavora::focusInEvent(QFocusEvent* event) {
    SkinnedWidget::focusInEvent(event);
    ForgetReleasedKeys();
}

void Klavora::resizeEvent(QResizeEvent* event) {
    SkinnedWidget::resizeEvent(event);
    // The view always fills the whole control, which is why mouse events reach the host from the
    // keys only.
    view_->setGeometry(rect());
}
