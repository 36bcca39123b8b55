#pragma once
// CD images that tests write themselves: .cue/.bin (and a cdrdao .toc over the same .bin)
// with a tone of its own in each audio track, so a recording tells which track plays.

#include <QList>
#include <QString>

namespace cdimage {

struct Track {
    qint64 frames; // 75 to the second
    double hz = 0; // 0: silence
    bool data = false;
};

constexpr qint64 Msf(int minute, int second, int frame) {
    return (qint64(minute) * 60 + second) * 75 + frame;
}

// The tone of an audio track of ToneDisc().
double ToneOf(int track);
// Five audio tracks of 4, 3, 5, 240 (04:00:12) and 2 seconds, each with its own tone.
QList<Track> ToneDisc();
// A disc of count audio tracks of the given lengths in seconds (tone per track).
QList<Track> Disc(const QList<int>& seconds);
// One data track.
QList<Track> DataDisc();

// Writes folder/name.bin and folder/name.cue; returns the .cue's path. Only the first few
// seconds of each track hold its tone; the rest is silence kept sparse on disk.
QString WriteCue(const QString& folder, const QString& name, const QList<Track>& tracks);
// A cdrdao table of contents over the .bin that WriteCue wrote; returns its path.
QString WriteToc(const QString& folder, const QString& name, const QList<Track>& tracks);
// A cue sheet of sound files holding the tracks of WriteCue: one file per track or one for the
// disc, WAVE or FLAC (as rippers write them); returns the sheet's path.
enum class SheetFiles { PerTrack, PerDisc };
QString WriteSoundSheet(const QString& folder, const QString& name, const QList<Track>& tracks,
                        SheetFiles files, bool flac);
// One sound file at 44.1 kHz stereo of the given frames (75 to the second), its first
// seconds in a tone of hz; WAVE or FLAC by the name's ending.
bool WriteSound(const QString& path, qint64 frames, double hz);

// Cuts the image's .bin after the given number of frames.
void Truncate(const QString& folder, const QString& name, qint64 frames);

} // namespace cdimage
