/*
 * Looks up display texts in fixed tables compiled into the program. The two instrument lookups
 * share the table Names and the number prefix from Numbered; the selector's first looks for a
 * respelling and falls back on the shared name. The drum lookup goes by MIDI note through a table
 * of its own and adds no number. All three check the range before indexing and answer an argument
 * outside it with an empty QString, so a caller may pass a number it has not checked. Nothing here
 * changes at run time, so calls can come in any order.
 */
#include "keyboard/MusicalNames.h"
#include "platform/midi/Midi.h"

#include <array>

namespace MusicalNames {
namespace {

// Sizes Names and bounds both instrument lookups, so the table must hold exactly this many
// entries. One too many does not compile, but one too few does: std::array fills the rest with
// null pointers, and an entry lost in the middle gives every later instrument its neighbour's
// name.
constexpr int InstrumentCount = Midi::DrumSetMusical; // the programs and the drum set
// Both bounds are inclusive and size Drums: 81 - 35 + 1 = 47 entries. Moving the first one shifts
// the whole table, because DrumName subtracts it to get the index.
constexpr int FirstDrumNote = 35;
constexpr int LastDrumNote = 81;

// Index n - 1 holds instrument n, without its number.
constexpr std::array<const char*, InstrumentCount> Names{
    // 1..8
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky - Tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsi-Chord", "Clavinet",
    // 9..16
    "Celesta", "Glocken-Spiel", "Music Box", "Vibra-Phone", "Marimba", "Xylo-Phone",
    "Tubular Bells", "Dulcimer",
    // 17..24
    "Hammond Organ", "Percuss Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion",
    "Harmonica", "Tango Accordion",
    // 25..32
    "Acoustic Guitar (Nylon)", "Acoustic Guitar (Steel)", "Electric Guitar (Jazz)",
    "Electric Guitar (Clean)", "Electric Guitar (Muted)", "Overdriven Guitar", "Distortion Guitar",
    "Guitar Harmonics",
    // 33..40
    "Acoustic Bass", "Electric Bass (Finger)", "Electric Bass (Pick)", "Fretless Bass",
    "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
    // 41..48
    "Violin", "Viola", "Cello", "Contra Bass", "Tremolo Strings", "Pizzicato Strings",
    "Orchestral Harp", "Timpani",
    // 49..56
    "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs",
    "Voice Oohs", "Synth Voice", "Orchestra Hit",
    // 57..64
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2",
    // 65..72
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet",
    // 73..80
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle Blow", "Shaku", "Whistle", "Ocarina",
    // 81..88
    "Lead 1 (Square)", "Lead 2 (Saw Tooth)", "Lead 3 (Calliope Lead)", "Lead 4 (Chiff Lead)",
    "Lead 5 (Charang)", "Lead 6 (Voice)", "Lead 7 (Fifths)", "Lead 8 (Bass + Lead)",
    // 89..96
    "Pad 1 (New Age)", "Pad 2 (Warm)", "Pad 3 (Poly Synth)", "Pad 4 (Choir)", "Pad 5 (Bowed)",
    "Pad 6 (Metallic)", "Pad 7 (Halo)", "Pad 8 (Sweep)",
    // 97..104
    "FX 1 (Rain)", "FX 2 (Sound Track)", "FX 3 (Crystal)", "FX 4 (Atmo-Sphere)", "FX 5 (Bright)",
    "FX 6 (Goblins)", "FX 7 (Echoes)", "FX 8 (Sci-fi)",
    // 105..112
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    // 113..120
    "Tinkle Bell", "Agogo", "Steel Drums", "Wood block", "Taiko Drum", "Melodic Tom", "Synth Drum",
    "Reverse Cymbal",
    // 121..128
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter",
    "Applause", "Gunshot",
    // 129
    "Drum Set"};

// One exception to Names. The number is the instrument number counted from 1, not the index in
// Names, and the name comes without its number, which Numbered puts in front.
struct Respelling {
    int number;
    const char* name;
};

// The selector's own wording of eight instruments.
constexpr std::array<Respelling, 8> SelectorSpellings{{{7, "Harpsi - Chord"},
                                                       {10, "Glocken - Spiel"},
                                                       {12, "Vibra - Phone"},
                                                       {14, "Xylo - Phone"},
                                                       {18, "Percussive Organ"},
                                                       {78, "Shakuhachi"},
                                                       {100, "FX 4 (AtmoSphere)"},
                                                       {101, "FX 5 (Brightness)"}}};

// Index note - 35 holds the drum of that note.
constexpr std::array<const char*, LastDrumNote - FirstDrumNote + 1> Drums{"[Acoustic Bass Drum]",
                                                                          "[Bass Drum 1]",
                                                                          "[Side Stick]",
                                                                          "[Acoustic Snare]",
                                                                          "[Hand Clap]",
                                                                          "[Electric Snare]",
                                                                          "[Low Floor Tom]",
                                                                          "[Closed Hi-Hat]",
                                                                          "[High Floor Tom]",
                                                                          "[Pedal Hi-Hat]",
                                                                          "[Low Tom]",
                                                                          "[Open Hi-Hat]",
                                                                          "[Low-Mid Tom]",
                                                                          "[Hi-Mid Tom]",
                                                                          "[Crash Cymbal 1]",
                                                                          "[High Tom]",
                                                                          "[Ride Cymbal 1]",
                                                                          "[Chinese Cymbal]",
                                                                          "[Ride Bell]",
                                                                          "[Tambourine]",
                                                                          "[Splash Cymbal]",
                                                                          "[Cowbell]",
                                                                          "[Crash Cymbal 2]",
                                                                          "[Vibraslap]",
                                                                          "[Ride Cymbal 2]",
                                                                          "[Hi Bongo]",
                                                                          "[Low Bongo]",
                                                                          "[Mute Hi Conga]",
                                                                          "[Open Hi Conga]",
                                                                          "[Low Conga]",
                                                                          "[High Timbale]",
                                                                          "[Low Timbale]",
                                                                          "[High Agogo]",
                                                                          "[Low Agogo]",
                                                                          "[Cabasa]",
                                                                          "[Maracas]",
                                                                          "[Short Whistle]",
                                                                          "[Long Whistle]",
                                                                          "[Short Guiro]",
                                                                          "[Long Guiro]",
                                                                          "[Claves]",
                                                                          "[Hi Wood Block]",
                                                                          "[Low Wood Block]",
                                                                          "[Mute Cuica]",
                                                                          "[Open Cuica]",
                                                                          "[Mute Triangle]",
                                                                          "[Open Triangle]"};

// Joins the two with a colon and no space: 8 and "Clavinet" give "8:Clavinet". The name is read as
// Latin-1, one byte a character, so an accented letter saved as UTF-8 in the tables would come out
// as two wrong characters. The result is a string of its own and does not point into the tables.
QString Numbered(int number, const char* name) {
    return QString::number(number) + QLatin1Char(':') + QLatin1String(name);
}

} // namespace

QString KeyboardName(int number) {
    // The number is checked before the 1 is subtracted: 0 would otherwise read index -1, and 130
    // would read index 129, one past the end.
    if (number < 1 || number > InstrumentCount) return {};
    // Number 1 reads index 0, and 129 reads index 128, the drum set.
    return Numbered(number, Names[number - 1]);
}

// 18 gives "18:Percussive Organ" here but "18:Percuss Organ" from KeyboardName; 19 has no
// respelling, so both give "19:Rock Organ". Texts from the two functions therefore cannot be
// matched against each other for the respelled instruments; compare the numbers instead.
QString SelectorName(int number) {
    if (number < 1 || number > InstrumentCount) return {};
    // A plain scan does for so short a table. Its entries need no order, and if a number stood
    // there twice the first would win.
    for (const Respelling& respelling : SelectorSpellings)
        if (respelling.number == number) return Numbered(number, respelling.name);
    return Numbered(number, Names[number - 1]);
}

// Note 42 gives index 42 - 35 = 7, the eighth entry, "[Closed Hi-Hat]". The brackets are part of
// the table's text, not added here.
QString DrumName(int note) {
    // Notes 34 and 82 already fall outside. The check keeps the index below from going negative or
    // past the last entry, 46.
    if (note < FirstDrumNote || note > LastDrumNote) return {};
    return QLatin1String(Drums[note - FirstDrumNote]);
}

} // namespace MusicalNames
