/*
 * Plays the part of a CD drive in memory, keeping the place as one count of frames from the disc's
 * start and working out tracks, times and the end from the track lengths. Commands are noted in
 * calls before they are checked, so refused ones are listed too. Nearly all answers depend on
 * ready(): the drive opened, its door closed and a disc inside. A test therefore calls open()
 * first, then gives commands and moves time on with advance().
 */
#include "CdDriveDouble.h"

#include <algorithm>

namespace doubles {

using platform::CdPlace;
using platform::CdPosition;

CdDriveDouble::CdDriveDouble(QList<qint64> trackFrames) : tracks_(std::move(trackFrames)) {}

// Shuts the door and rewinds but does not open the drive: open() is still needed before the disc
// can be used.
void CdDriveDouble::insert(QList<qint64> trackFrames) {
    tracks_ = std::move(trackFrames);
    doorOpen_ = false;
    mode_ = Mode::Stopped;
    frame_ = 0;
}

void CdDriveDouble::remove() {
    tracks_.clear();
    mode_ = Mode::Stopped;
    frame_ = 0;
}

void CdDriveDouble::advance(int ms) {
    if (!ready() || mode_ != Mode::Playing) return;
    // Kept as a fraction, so short steps add up: 10 ms is 0.75 frame, and four of them make 3
    // frames.
    frame_ += ms * 75.0 / 1000.0;
    if (frame_ >= double(leadout())) {
        frame_ = double(leadout());
        mode_ = Mode::Stopped;
    }
}

// Neither checks the place nor changes the mode, and leaves no trace in calls.
void CdDriveDouble::place(int track, int minute, int second, int frame) {
    frame_ = double(start(track) + (minute * 60 + second) * 75 + frame);
}

// Track 1 starts at 0, and one past the last track gives the disc's end, which leadout() relies
// on. With lengths 300 and 225, track 2 starts at 300 and "track 3" at 525.
qint64 CdDriveDouble::start(int track) const {
    qint64 at = 0;
    for (int t = 1; t < track && t <= tracks_.size(); ++t)
        at += tracks_[t - 1];
    return at;
}

bool CdDriveDouble::resolve(CdPlace place, qint64& frame) const {
    if (place.kind == CdPlace::Kind::Track) {
        if (place.value < 1 || place.value > tracks_.size()) return false;
        frame = start(int(place.value));
        return true;
    }
    // Rounds down to a whole frame: 1200 ms is frame 90.
    frame = place.value * 75 / 1000;
    // The sign is tested on the milliseconds, because -10 ms would round to frame 0 and pass.
    return place.value >= 0 && frame < leadout();
}

QString CdDriveDouble::text(CdPlace place) {
    return (place.kind == CdPlace::Kind::Track ? QString::number(place.value)
                                               : "ms " + QString::number(place.value));
}

bool CdDriveDouble::open() {
    calls << "open";
    if (failOpen) return false;
    opened_ = true;
    return true;
}

void CdDriveDouble::close() {
    calls << "close";
    opened_ = false;
    mode_ = Mode::Stopped;
}

bool CdDriveDouble::mediaPresent() {
    return ready();
}
int CdDriveDouble::trackCount() {
    return ready() ? int(tracks_.size()) : 0;
}
QString CdDriveDouble::discLength() {
    return ready() ? platform::CdMsf(leadout()) : QString();
}

QString CdDriveDouble::trackLength(int track) {
    if (!ready() || track < 1 || track > tracks_.size()) return {};
    return platform::CdMsf(tracks_[track - 1]);
}

CdPosition CdDriveDouble::position() {
    if (!ready()) return {};
    const auto at = qint64(frame_);
    int track = 1;
    // Stops at the last track, so the disc's end reads as that track at its full length.
    while (track < tracks_.size() && at >= start(track + 1))
        ++track;
    const qint64 in = at - start(track);
    // A minute is 4500 frames: 4655 frames into a track read 1:02:05.
    return {track, int(in / 4500), int(in / 75 % 60), int(in % 75)};
}

qint64 CdDriveDouble::positionMs() {
    return ready() ? qint64(frame_ * 1000 / 75) : 0;
}

QString CdDriveDouble::mode() {
    if (!opened_) return {};
    // The door comes before the disc, so an open drive says "open" whether or not it holds one.
    if (doorOpen_) return "open";
    if (tracks_.isEmpty()) return "not ready";
    return mode_ == Mode::Playing ? "playing" : mode_ == Mode::Paused ? "paused" : "stopped";
}

bool CdDriveDouble::play() {
    calls << "play";
    if (!ready()) return false;
    // Goes on from the current place, which is also how a pause ends.
    mode_ = Mode::Playing;
    return true;
}

bool CdDriveDouble::playFrom(CdPlace place) {
    calls << "playFrom " + text(place);
    qint64 frame = 0;
    if (!ready() || !resolve(place, frame)) return false;
    frame_ = double(frame);
    mode_ = Mode::Playing;
    return true;
}

bool CdDriveDouble::seekTo(CdPlace place) {
    calls << "seekTo " + text(place);
    qint64 frame = 0;
    if (!ready() || !resolve(place, frame)) return false;
    frame_ = double(frame);
    mode_ = Mode::Stopped;
    return true;
}

bool CdDriveDouble::pause() {
    calls << "pause";
    if (!ready()) return false;
    // Pausing a stopped disc succeeds but leaves it stopped.
    if (mode_ == Mode::Playing) mode_ = Mode::Paused;
    return true;
}

bool CdDriveDouble::stop() {
    calls << "stop";
    if (!ready()) return false;
    mode_ = Mode::Stopped;
    return true;
}

bool CdDriveDouble::setDoor(bool open) {
    calls << (open ? "door open" : "door closed");
    // Asks only for an opened drive, not ready(), or an open door could never be closed again. The
    // disc stays in, and closing rewinds it.
    if (!opened_) return false;
    doorOpen_ = open;
    mode_ = Mode::Stopped;
    if (!open) frame_ = 0;
    return true;
}

} // namespace doubles
