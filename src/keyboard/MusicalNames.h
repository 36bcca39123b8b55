#pragma once
// Instrument names (General MIDI programs 1..128 and 129 for the drum set) and drum names of
// the General MIDI percussion key map.

#include <QString>

namespace MusicalNames {

// The keyboard control's text for an instrument number: "1:Acoustic Grand Piano" ...
// "129:Drum Set"; empty outside 1..129.
QString KeyboardName(int number);

// The instrument selector's text: the same list, with eight entries worded differently.
// Empty outside 1..129.
QString SelectorName(int number);

// The drum struck by a MIDI note on the drum channel, in square brackets: "[Acoustic Bass Drum]"
// for 35 ... "[Open Triangle]" for 81; empty outside 35..81.
QString DrumName(int note);

} // namespace MusicalNames
