#pragma once
// What the media layer needs to know of a Standard MIDI File before it plays it: whether
// it is whole and playable, and its length in ticks.

#include <QByteArray>
#include <QString>

namespace platform {

struct MidiFileInfo {
    bool ok = false;
    QString error;  // why not, for the user: "the file is truncated", ...
    int format = 0; // 0, 1 or 2
    int tracks = 0;
    int division = 0;    // ticks per quarter note
    int lengthTicks = 0; // the tick of the last event of the longest track
};

// Reads the header and walks every event of every track.
MidiFileInfo readMidiFile(const QByteArray& bytes);

} // namespace platform
