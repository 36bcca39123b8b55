/*
 * Delivers made-up key events directly to a widget, and maps a volume bar's index to the keyboard
 * value behind it. Values are read from the control but set through its instrument.
 */
#include "Keys.h"

#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "volume/modVolumeLine.h"

#include <QApplication>
#include <QKeyEvent>

namespace keys {

namespace {
void Send(QEvent::Type type, QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers,
          bool repeat) {
    QKeyEvent event(type, key, modifiers, QString(), repeat);
    // sendEvent() delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QApplication::sendEvent(w, &event);
}
} // namespace

void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat) {
    Send(QEvent::KeyPress, w, key, modifiers, repeat);
}

void Release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat) {
    Send(QEvent::KeyRelease, w, key, modifiers, repeat);
}

std::int16_t KeyboardValue(Klavora& k, int bar) {
    switch (bar) {
    case modVolumeLine::PianoVolumeBar:
        return k.Volume();
    case modVolumeLine::MidiVolumeBar:
        return k.MidiVolume();
    // Any index other than the two above means the bender; SetKeyboardValue() must keep the same
    // split.
    default:
        return k.Bender();
    }
}

void SetKeyboardValue(Klavora& k, int bar, std::int16_t value) {
    switch (bar) {
    case modVolumeLine::PianoVolumeBar:
        k.instrument().ChangeVolume(value);
        break;
    case modVolumeLine::MidiVolumeBar:
        k.instrument().ChangeMidiVolume(value);
        break;
    default:
        k.instrument().ChangeBender(value);
        break;
    }
}

} // namespace keys
