#pragma once
// What the media layer needs to know of a Standard MIDI File before it plays it: whether
// it is whole and playable, and its length in ticks; the events themselves on request; and
// the writer of the one-track files the keyboard records.

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

struct MidiFileInfo {
    bool ok = false;
    QString error;  // why not, for the user: "the file is truncated", ...
    int format = 0; // 0, 1 or 2
    int tracks = 0;
    int division = 0;    // ticks per quarter note
    int lengthTicks = 0; // the tick of the last event of the longest track
};

// One event of a track at its tick from the track's start. bytes: a channel message's status
// and data bytes (running status written out), a meta event's 0xFF, type and data, or a
// system exclusive's 0xF0 or 0xF7 and data.
struct MidiFileEvent {
    int track = 0;
    qint64 tick = 0;
    QByteArray bytes;
};

// Reads the header and walks every event of every track; with events given, it also collects
// them there, track by track (the end-of-track event left out).
MidiFileInfo ReadMidiFile(const QByteArray& bytes, std::vector<MidiFileEvent>* events = nullptr);

// A format-0 file of one track: the events (their track ignored) in the order given, which
// is also the order of their ticks, then the end of the track at the last tick.
QByteArray WriteMidiFile(int division, const std::vector<MidiFileEvent>& events);

} // namespace platform
