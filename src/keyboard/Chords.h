#pragma once
// The fifteen chord types of the "Piano Code" menu: intervals, names, and the keys a chord
// presses when rooted at a key.

#include <QList>
#include <QString>

namespace Chords {

constexpr int ChordCount = 15; // ChordMode 0 (single notes) .. 14
constexpr int NoChord = 0;

// True for the chord types 1..14; 0 and anything else play single notes.
bool IsChord(int chordMode);

// Semitones above the root, in the order the tones are pressed and released; empty for
// ChordMode 0 and values outside 0..14.
QList<int> Intervals(int chordMode);

// The "Piano Code" menu caption: "&None", "Major", ... "Sus 4"; empty outside 0..14.
QString MenuCaption(int chordMode);

// The short name of the key tip ("" for Major, "6", "maj7", ... "7sus4"); empty for 0 and
// outside 0..14.
QString ShortName(int chordMode);

// The Korean name of the key tip ("(장조)", ... "(딸림 7 중4화음)"); empty for 0 and outside 0..14.
QString KoreanName(int chordMode);

// The keys ChordOn / ChordOff press or release for a chord rooted at `key`, in interval order.
// A tone outside keys 0..48 has no key and is left out; the others still follow. Empty when
// `chordMode` is no chord.
QList<int> ChordKeys(int chordMode, int key);

} // namespace Chords
