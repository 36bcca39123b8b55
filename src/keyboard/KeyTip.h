#pragma once
// The tip text of an on-screen key: its computer-key label, with the drum name on the drum
// channel, or its note name with the chord's names when a chord type is chosen.

#include <QString>

namespace KeyTip {

// "C", "C#=Db", "D", ... "B" for the key's place in its octave; empty outside keys 0..48.
QString NoteName(int key);

// The computer key that plays `key` in layout 0, in Korean: "키 Z" ... "키 Back space", "키 \",
// ... "넘버키 9"; empty outside keys 0..48.
QString KeyLabel(int key);

// MakeKeyTip: the tip of key `key` (0..48).
// - chordMode 0: the key label; on the drum channel followed by a blank and the drum name of
//   note baseNote + key - 12 (a blank at the end when that note names no drum).
// - chordMode 1..14: note name + the chord's short name + " " + its Korean name.
// - any other chordMode: the note name.
// Keys outside 0..48 give the empty text (plus the drum part on the drum channel in mode 0).
QString MakeKeyTip(int key, int baseNote, int channelIndex, int chordMode);

} // namespace KeyTip
