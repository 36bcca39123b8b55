#pragma once
// Key helpers for tests of the keyboard and its bars: key events as the window system sends
// them, and the keyboard's value behind each volume bar.

#include <QWidget>
#include <Qt>
#include <cstdint>

class Klavora;

namespace keys {

// One key event sent straight to `w`; `repeat` marks it as an auto-repeat, as X11 does.
void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false);
void Release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false);

// The keyboard's value that volume bar `bar` shows (velocity, MIDI volume, bend), and the
// member that sets it.
std::int16_t KeyboardValue(Klavora& k, int bar);
void SetKeyboardValue(Klavora& k, int bar, std::int16_t value);

} // namespace keys
