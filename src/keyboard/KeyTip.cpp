/*
 * Builds the hint text for a piano key from two constant tables and keeps no state. MakeKeyTip
 * picks the form by chord mode and starts from KeyLabel or NoteName, which both answer a key
 * outside the tables with empty text.
 */
#include "keyboard/KeyTip.h"

#include "keyboard/Chords.h"
#include "keyboard/KeySlots.h"
#include "keyboard/MusicalNames.h"
#include "platform/midi/Midi.h"

#include <array>

namespace KeyTip {
namespace {

// Indexed by key % 12, as key 0 is a C: key 43 gives 7, "G".
constexpr std::array<const char*, 12> NoteNames{"C",     "C#=Db", "D",     "D#=Eb", "E",     "F",
                                                "F#=Gb", "G",     "G#=Ab", "A",     "A#=Bb", "B"};

// "키" is key, "넘버키" keypad key; the labels name the keys of layout 0.
constexpr std::array<const char*, KeySlots::KeyCount> KeyLabels{
    "키 Z",    "키 S",         "키 X",          "키 D",     "키 C",      "키 V",      "키 G",
    "키 B",    "키 H",         "키 N",          "키 J",     "키 M",      "키 ,",      "키 L",
    "키 .",    "키 ;",         "키 /",          "키 Q",     "키 2",      "키 W",      "키 3",
    "키 E",    "키 4",         "키 R",          "키 T",     "키 6",      "키 Y",      "키 7",
    "키 U",    "키 I",         "키 9",          "키 O",     "키 0",      "키 P",      "키 -",
    "키 [",    "키 ]",         "키 Back space", "키 \\",    "키 Insert", "키 Delete", "키 End",
    "키 Home", "키 Page Down", "키 Page Up",    "넘버키 7", "넘버키 /",  "넘버키 8",  "넘버키 9"};

// Guards both table reads; a negative key would stay negative after % 12.
bool ValidKey(int key) {
    return key >= 0 && key <= KeySlots::TopKey;
}

} // namespace

QString NoteName(int key) {
    if (!ValidKey(key)) return {};
    return QLatin1String(NoteNames[key % 12]);
}

QString KeyLabel(int key) {
    if (!ValidKey(key)) return {};
    // The labels hold Korean text, so they are decoded as UTF-8.
    return QString::fromUtf8(KeyLabels[key]);
}

QString MakeKeyTip(int key, int baseNote, int channelIndex, int chordMode) {
    if (chordMode == Chords::NoChord) {
        QString tip = KeyLabel(key);
        // The drum follows the octave, the label does not: key 0 is note 48 at base 60, note 60 at
        // base 72.
        if (channelIndex == Midi::DrumChannelIndex)
            tip += QLatin1Char(' ') + MusicalNames::DrumName(KeySlots::NoteOfKey(key, baseNote));
        return tip;
    }
    if (Chords::IsChord(chordMode))
        return NoteName(key) + Chords::ShortName(chordMode) + QLatin1Char(' ') +
               Chords::KoreanName(chordMode);
    return NoteName(key);
}

} // namespace KeyTip
