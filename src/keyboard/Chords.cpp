/*
 * Keeps the chord types in one table indexed by chord mode and works out which keys a chord
 * covers. The name lookups accept mode 0, which has a caption but empty names, while Intervals and
 * ChordKeys require a real chord. The order of the table is therefore the meaning of the mode
 * numbers.
 */
#include "keyboard/Chords.h"

#include "keyboard/KeySlots.h"

#include <array>

namespace Chords {
namespace {

// The ninth chords are the longest, with five tones.
constexpr int MaxTones = 5;

struct ChordType {
    const char* caption;
    // Shorter chords leave zeros at the end of intervals, and 0 is also the root's interval, so
    // only this count tells where the tones stop.
    int toneCount;
    std::array<int, MaxTones> intervals;
    const char* shortName;
    const char* koreanName; // UTF-8
};

// Entry 14 is captioned "Sus 4" but plays and names the seventh with suspended fourth.
constexpr std::array<ChordType, ChordCount> Types{{
    {"&None", 0, {}, "", ""},
    {"Major", 3, {0, 4, 7}, "", "(장조)"},
    {"6th", 4, {0, 4, 7, 9}, "6", "(딸림 6화음)"},
    {"Major 7th", 4, {0, 4, 7, 11}, "maj7", "(장 7화음)"},
    {"7th", 4, {0, 4, 7, 10}, "7", "(딸림 7화음)"},
    {"9th", 5, {0, 4, 7, 10, 14}, "9", "(딸림 9화음)"},
    {"Minor", 3, {0, 3, 7}, "m", "(단조)"},
    {"Minor 6th", 4, {0, 3, 7, 9}, "m6", "(단 6화음)"},
    {"Minor 7th", 4, {0, 3, 7, 10}, "m7", "(단 7화음)"},
    {"Minor Major 7th", 4, {0, 3, 7, 11}, "mmaj7", "(단장 7화음)"},
    {"Minor 9th", 5, {0, 3, 7, 10, 14}, "m9", "(단 9화음)"},
    {"Minor 7th-5", 4, {0, 3, 6, 10}, "m7-5", "(단 감7화음)"},
    {"Augmented", 3, {0, 4, 8}, "aug", "(중화음)"},
    {"Diminished", 4, {0, 3, 6, 9}, "dim", "(감화음)"},
    {"Sus 4", 4, {0, 5, 7, 10}, "7sus4", "(딸림 7 중4화음)"},
}};

// Unlike IsChord, this lets mode 0 through, so that its "&None" caption can be read.
bool ValidMode(int chordMode) {
    return chordMode >= 0 && chordMode < ChordCount;
}

} // namespace

bool IsChord(int chordMode) {
    return chordMode >= 1 && chordMode < ChordCount;
}

QList<int> Intervals(int chordMode) {
    if (!IsChord(chordMode)) return {};
    const ChordType& type = Types[chordMode];
    // Copies only the tones in use: Major is stored as 0, 4, 7, 0, 0 and gives 0, 4, 7.
    return QList<int>(type.intervals.begin(), type.intervals.begin() + type.toneCount);
}

QString MenuCaption(int chordMode) {
    if (!ValidMode(chordMode)) return {};
    return QString::fromUtf8(Types[chordMode].caption);
}

QString ShortName(int chordMode) {
    if (!ValidMode(chordMode)) return {};
    return QString::fromUtf8(Types[chordMode].shortName);
}

QString KoreanName(int chordMode) {
    if (!ValidMode(chordMode)) return {};
    return QString::fromUtf8(Types[chordMode].koreanName);
}

QList<int> ChordKeys(int chordMode, int key) {
    QList<int> keys;
    if (!IsChord(chordMode)) return keys;
    const ChordType& type = Types[chordMode];
    for (int i = 0; i < type.toneCount; ++i) {
        const int tone = key + type.intervals[i];
        // Each tone is tested by itself, so a chord at the edge is shortened, not refused. A 9th
        // on key 40 gives 40, 44, 47, 50 and 54, of which 40, 44 and 47 remain.
        if (tone >= 0 && tone <= KeySlots::TopKey) keys.append(tone);
    }
    return keys;
}

} // namespace Chords
