#pragma once
// The main window's settings: read at start-up and written at shutdown, in the sections
// "Melotrix" and "Jukebox" of the settings file.

#include "MainSettings.h"
#include "keyboard/KeyboardState.h"

#include <QPoint>
#include <QPointF>
#include <QString>

namespace modGeneral {

// Reads the main window's keys into s in their fixed order. A read that fails (missing key
// or file, a text that does not convert) leaves its field as it was and writes the full set
// of current values with SaveSettings, so every key exists afterwards; loading then goes on.
// A file that cannot be read at all (not a regular file, too large) is said on standard error
// and left as it is; so is, once, a file that cannot be written (a read-only folder or mount,
// an immutable file), whose changes the close would lose. The window position is left to the caller
// to apply.
void LoadSettings(const QString& file, MainSettings& s);

// Writes OnTop, Left, Top, KeyUse, Tempo and Time into "Melotrix", then Autoplay, Repeat and
// Random into "Jukebox", replacing the file once.
void SaveSettings(const QString& file, const MainSettings& s);

// The whole close in one replacement of the file: the bytes that SaveSettings followed by the
// keyboard's SaveChannelMusical give, so the keyboard's own write afterwards changes nothing.
// Empty when the file was written, else the message for the user that names the file and the
// reason; the old file is then left whole.
QString SaveAllSettings(const QString& file, const MainSettings& s, const KeyboardState& keyboard);

// A stored window position as a point in pixels, rounded (halves to even) and kept within a
// range in which a window rectangle can still be formed.
QPoint WindowPoint(QPointF position);

} // namespace modGeneral
