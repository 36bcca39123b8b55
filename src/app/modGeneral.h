#pragma once
// The main window's settings: read at start-up and written at shutdown, in the sections
// "Melotrix" and "Jukebox" of the settings file.

#include "MainSettings.h"

#include <QString>

namespace modGeneral {

// Reads the main window's keys into s in their fixed order. A read that fails (missing key
// or file, a text that does not convert) leaves its field as it was and writes the full set
// of current values with SaveSettings, so every key exists afterwards; loading then goes on.
// The window position is left to the caller to apply.
void LoadSettings(const QString& file, MainSettings& s);

// Writes OnTop, Left, Top, KeyUse, Tempo and Time into "Melotrix", then Autoplay, Repeat and
// Random into "Jukebox".
void SaveSettings(const QString& file, const MainSettings& s);

} // namespace modGeneral
