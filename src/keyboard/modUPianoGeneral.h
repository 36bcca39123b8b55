#pragma once
// modUPianoGeneral: the keyboard's channel settings in the settings file, and the pause that
// keeps the window live while the demo waits.

#include "KeyboardState.h"

#include <QString>

namespace modUPianoGeneral {

// Channel settings in the settings file: "Channel" in section "Melotrix" and the
// instruments of channels 1 to 16 in section "Channel_Musical".

// Reads "Channel" into SavedChannel (outside 0..15 gives 0) and the sixteen instruments into
// ChannelMusicals (0, missing, above 128 or below 1 gives 1). An instrument that is not a
// number in the 16-bit range keeps its value and the ones after it are still read; a
// "Channel" that is not such a number ends the reading: nothing changes.
void LoadChannelMusical(const QString& file, KeyboardState& s);

// Writes "Channel" from ChannelIndex, then keys "1" to "16" from ChannelMusicals, replacing
// the file once. False when it could not be written; it is then left as it was.
bool SaveChannelMusical(const QString& file, const KeyboardState& s);

// Returns after at least `seconds`, running the window's events meanwhile, so the window
// stays live; handlers can therefore run in the middle of the caller's work.
void PauseSeconds(float seconds);

} // namespace modUPianoGeneral
