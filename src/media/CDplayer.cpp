#include "CDplayer.h"

#include "platform/Clock.h"
#include "platform/PropertyBag.h"
#include "platform/cd/CdDrive.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/InstanceLock.h"

#include <algorithm>

CDplayer::CDplayer(platform::CdDrive* drive, platform::Alerts* alerts,
                   platform::InstanceLock* instance, QObject* parent)
    : QObject(parent), drive_(drive), alerts_(alerts), instance_(instance) {
    connect(&tmrCDUpDate, &QTimer::timeout, this, &CDplayer::UpdateCDStatus);
}

// on_ is set only once OnCDPlayer has passed its guard, and OffCDPlayer clears it, so a player
// already switched off does not close the drive again here.
CDplayer::~CDplayer() {
    if (on_) OffCDPlayer();
}

// ---- properties ----

QString CDplayer::GetCDLen() const {
    return cdLoaded_ ? CDLength : QString("00:00:00");
}

QString CDplayer::GetPlayTrackLen() const {
    if (!cdLoaded_ || CurTrack < 1 || CurTrack > TrackLengths.size()) return "00:00:00";
    return TrackLengths[CurTrack - 1];
}

QString CDplayer::GetTrackLen(int iTrack) const {
    if (!cdLoaded_ || iTrack < 1 || iTrack > TrackLengths.size()) return {};
    return TrackLengths[iTrack - 1].left(5);
}

// The intro length is kept within 5 to 60 seconds: 3 is stored as 5 and 90 as 60. The signal is
// sent even when the value did not change.
void CDplayer::setInFrontPlayTime(int iInFrontPlayTime) {
    inFrontPlayTime_ = std::clamp(iInFrontPlayTime, 5, 60);
    emit PropertyChanged("InFrontPlayTime");
}

void CDplayer::setInFrontPlay(bool bInFrontPlay) {
    inFrontPlay_ = bInFrontPlay;
    emit PropertyChanged("InFrontPlay");
}

void CDplayer::setRepeat(bool bRepeat) {
    repeat_ = bRepeat;
    emit PropertyChanged("Repeat");
}

void CDplayer::setReCycle(bool bReCycle) {
    reCycle_ = bReCycle;
    emit PropertyChanged("ReCycle");
}

void CDplayer::setClosedPlay(bool bClosedPlay) {
    closedPlay_ = bClosedPlay;
    emit PropertyChanged("ClosedPlay");
}

void CDplayer::setRandomPlay(bool bRandom) {
    randomPlay_ = bRandom;
    emit PropertyChanged("RandomPlay");
}

void CDplayer::setAutoplay(bool CDAUTOPLAY) {
    autoplay_ = CDAUTOPLAY;
    emit PropertyChanged("AutoPlay");
}

void CDplayer::ReadProperties(const platform::PropertyBag& bag) {
    autoplay_ = bag.readProperty("AutoPlay", false).toBool();
    randomPlay_ = bag.readProperty("RandomPlay", false).toBool();
    closedPlay_ = bag.readProperty("ClosedPlay", false).toBool();
    reCycle_ = bag.readProperty("ReCycle", false).toBool();
    repeat_ = bag.readProperty("Repeat", false).toBool();
    inFrontPlay_ = bag.readProperty("InFrontPlay", false).toBool();
    inFrontPlayTime_ = std::clamp(bag.readProperty("InFrontPlayTime", 10).toInt(), 5, 60);
}

void CDplayer::WriteProperties(platform::PropertyBag& bag) const {
    bag.writeProperty("Autoplay", autoplay_, false);
    bag.writeProperty("RandomPlay", randomPlay_, false);
    bag.writeProperty("ClosedPlay", closedPlay_, false);
    bag.writeProperty("ReCycle", reCycle_, false);
    bag.writeProperty("Repeat", repeat_, false);
    bag.writeProperty("InFrontPlay", inFrontPlay_, false);
    bag.writeProperty("InFrontPlayTime", inFrontPlayTime_, 10);
}

// ---- the device ----

// A refused command beeps when asked to; the caller's flags are set all the same.
bool CDplayer::SendCDCommand(bool accepted, bool beep) {
    if (!accepted && beep && alerts_) alerts_->beep();
    return accepted;
}

// A move keeps a playing disc playing and leaves a stopped one stopped.
void CDplayer::MoveToTrack(int track) {
    const platform::CdPlace place = platform::CdPlace::track(track);
    SendCDCommand(playing_ ? drive_->playFrom(place) : drive_->seekTo(place), true);
}

void CDplayer::MoveToMs(qint64 ms) {
    const platform::CdPlace place = platform::CdPlace::ms(ms);
    if (playing_)
        drive_->playFrom(place);
    else
        drive_->seekTo(place);
}

void CDplayer::ForgetDisc() {
    cdLoaded_ = false;
    playing_ = false;
    TrackLengths.clear();
    NumTracks = CurTrack = CurMin = CurSec = 0;
}

void CDplayer::ReadPosition() {
    const platform::CdPosition at = drive_->position();
    CurTrack = at.track;
    CurMin = at.minute;
    CurSec = at.second;
}

bool CDplayer::ReadPlaying() {
    return drive_->mode().left(7) == "playing";
}

// ---- start and end ----

void CDplayer::OnCDPlayer(QObject* fParent, int iInterval) {
    parentWindow_ = fParent;
    if (!drive_ || (instance_ && instance_->otherInstanceRunning())) {
        tmrCDUpDate.stop(); // the CD belongs to the instance that came first
        return;
    }
    on_ = true;
    cdLoaded_ = false;
    opened_ = SendCDCommand(drive_->open(), true);
    if (opened_) SendCDCommand(true, true); // the time format is track:minute:second:frame
    UpdateCDStatus();
    tmrCDUpDate.setInterval(iInterval);
    // A drive that did not open never shows a disc; polling it would only wake an idle program.
    if (opened_) tmrCDUpDate.start();
}

void CDplayer::OffCDPlayer() {
    if (!drive_) return;
    on_ = false;
    if (!playing_) {
        tmrCDUpDate.stop();
        UpdateCDStatus();
    } else if (!closedPlay_) {
        tmrCDUpDate.stop();
        SendCDCommand(drive_->stop(), true);
        SendCDCommand(drive_->seekTo(platform::CdPlace::track(CurTrack)), true);
        playing_ = paused_ = false;
        UpdateCDStatus();
    }
    drive_->close(); // no beep
    opened_ = false;
}

// ---- the poll ----

void CDplayer::UpdateCDStatus() {
    if (!drive_) return;
    if (!drive_->mediaPresent()) {
        ForgetDisc();                     // the pause flag stays as it was
        if (!opened_) tmrCDUpDate.stop(); // nothing more to put right
        return;
    }
    if (!cdLoaded_) {
        NumTracks = std::min(drive_->trackCount(), 99);
        if (NumTracks == 1) return; // a single track is a data disc, not an audio CD
        CDLength = drive_->discLength();
        TrackLengths.clear();
        for (int t = 1; t <= NumTracks; ++t)
            TrackLengths << drive_->trackLength(t);
        cdLoaded_ = true;
        playing_ = ReadPlaying();
        if (!playing_) {
            SendCDCommand(drive_->seekTo(platform::CdPlace::track(1)), true);
            if (repeat_ || randomPlay_) {
                playTrack_ = 1;
            } else {
                CurTrack = drive_->position().track;
                playTrack_ = CurTrack;
            }
        }
        paused_ = false;
        if (autoplay_) CDPlay();
    }
    NumTracks = std::min(drive_->trackCount(), 99);
    if (NumTracks == 1) return;
    ReadPosition();
    CheckPlayMode();
    playing_ = ReadPlaying();
}

// True one second before the listed length, with the carry into minutes: at 3:59 the next second
// is 04:00, which matches a length starting "04:00".
bool CDplayer::AtTrackEnd(int minute, int second, const QString& length) {
    int m = minute, s = second + 1;
    if (s >= 60) m += s / 60, s %= 60;
    const QString next = QString("%1:%2").arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return next == length.left(5);
}

void CDplayer::CheckPlayMode() {
    const auto move = [this](int track) {
        MoveToTrack(track);
        ReadPlayTrack();
    };
    const bool atEnd = CurTrack >= 1 && CurTrack <= TrackLengths.size() &&
                       AtTrackEnd(CurMin, CurSec, TrackLengths[CurTrack - 1]);
    if (inFrontPlay_) {
        if (CurMin == 0 && CurSec == inFrontPlayTime_)
            move(CurTrack < NumTracks ? CurTrack + 1 : 1);
        else if (CurSec > inFrontPlayTime_)
            move(playTrack_); // switched on late, or its second was missed: intro again
    } else if (repeat_) {
        if (atEnd) move(playTrack_);
    } else if (!randomPlay_) {
        if (CurTrack != NumTracks) {
            playTrack_ = CurTrack;
        } else if (!atEnd) {
            playTrack_ = NumTracks;
        } else { // the end of the disc
            SeekTrackCD(1);
            playTrack_ = 1;
            if (reCycle_) {
                SendCDCommand(drive_->play(), true);
                playing_ = true;
            } else {
                SendCDCommand(drive_->stop(), true);
                playing_ = false;
            }
            paused_ = false;
        }
    } else if (atEnd) {
        move(RandomTrack());
    }
}

// An even digit steps forward and an odd one back, wrapping into 1..numTracks. With 12 tracks at
// track 5, digit 8 gives 13 and so 1, and digit 7 gives -2 and so 10; digit 0 repeats the track.
int CDplayer::RandomTrackFor(int numTracks, int curTrack, int digit) {
    if (numTracks < 1) return 0;
    int r = digit % 2 == 0 ? curTrack + digit : curTrack - digit;
    if (r > curTrack) {
        while (r > numTracks)
            r -= numTracks;
    } else {
        while (r < 1)
            r += numTracks;
    }
    return r;
}

int CDplayer::RandomTrack() const {
    return RandomTrackFor(NumTracks, CurTrack, platform::Clock::second() % 10);
}

// Takes the track the drive reports, not the one asked for, and makes it the track that repeat
// mode returns to.
void CDplayer::ReadPlayTrack() {
    SendCDCommand(opened_, true); // back to track:minute:second:frame
    CurTrack = drive_->position().track;
    playTrack_ = CurTrack;
}

// ---- commands ----

void CDplayer::CDPlay() {
    if (!drive_) return;
    SendCDCommand(drive_->play(), true);
    playing_ = true;
    paused_ = false;
    if (on_ && !opened_) tmrCDUpDate.start(); // the next poll takes the flag back, as with a drive
}

void CDplayer::CDPause() {
    if (!drive_) return;
    SendCDCommand(drive_->pause(), true);
    playing_ = false;
    paused_ = true;
    UpdateCDStatus();
}

void CDplayer::CDStop() {
    if (!drive_) return;
    SendCDCommand(drive_->stop(), true);
    SendCDCommand(drive_->seekTo(platform::CdPlace::track(CurTrack)), true);
    playing_ = paused_ = false;
    UpdateCDStatus();
}

void CDplayer::NextTrack(int iTrk) {
    if (!drive_) return;
    const int target = CurTrack < NumTracks ? CurTrack + iTrk : 1;
    MoveToTrack(target);
    ReadPlayTrack();
    paused_ = false;
    UpdateCDStatus();
}

void CDplayer::PrevTrack(int iTrk) {
    if (!drive_) return;
    int target;
    if (CurMin != 0 || CurSec > 5)
        target = CurTrack; // back to the start of this track
    else if (CurTrack < 2)
        target = NumTracks;
    else
        target = CurTrack - iTrk;
    MoveToTrack(target);
    ReadPlayTrack();
    paused_ = false;
    UpdateCDStatus();
}

void CDplayer::SeekTrackCD(int iTrack) {
    if (!drive_) return;
    MoveToTrack(iTrack);
    ReadPlayTrack();
    paused_ = false;
    UpdateCDStatus();
}

// iSpeed is a distance in seconds: 10 at 65000 ms moves to 55000 ms.
void CDplayer::RewindCD(long iSpeed) {
    if (!drive_) return;
    SendCDCommand(opened_, true); // milliseconds for this move
    MoveToMs(drive_->positionMs() - qint64(iSpeed) * 1000);
    ReadPlayTrack();
    UpdateCDStatus();
}

void CDplayer::FastForwardCD(long iSpeed) {
    if (!drive_) return;
    SendCDCommand(opened_, true);
    MoveToMs(drive_->positionMs() + qint64(iSpeed) * 1000);
    ReadPlayTrack();
    UpdateCDStatus();
}

void CDplayer::EjectCD() {
    if (!drive_) return;
    SendCDCommand(drive_->setDoor(true), true);
    UpdateCDStatus();
}

// If the closed drive reports a disc, this poll already loads it and, with autoplay on, starts it.
void CDplayer::ClosedCD() {
    if (!drive_) return;
    SendCDCommand(drive_->setDoor(false), true);
    UpdateCDStatus();
}
