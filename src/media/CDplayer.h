#pragma once
// CDplayer: the audio-CD player's rules, without a window. It polls the CD layer, loads a disc
// that appears, starts it by itself with Autoplay, and at each track's end applies the play
// modes (intro scan, repeat, random order, sequential play with a return to track 1). The
// popup menu of the options form drives it and shows its state. Its public members are the
// control's interface; the program does not call GetCDLen, GetPlayTrackLen, RewindCD,
// FastForwardCD, WriteProperties or the setters of ReCycle, ClosedPlay and InFrontPlayTime.

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace platform {
class Alerts;
class CdDrive;
class InstanceLock;
class PropertyBag;
} // namespace platform

class CDplayer : public QObject {
    Q_OBJECT
public:
    // drive: the CD layer; none means the program leaves the CD alone. alerts: the beep.
    // instance: tells whether another instance came first; none means this one is alone.
    CDplayer(platform::CdDrive* drive, platform::Alerts* alerts, platform::InstanceLock* instance,
             QObject* parent = nullptr);
    ~CDplayer() override;

    // Read-only state
    QString GetCDLen() const;
    QString GetTrack() const { return TwoDigits(CurTrack); }
    QString GetMin() const { return TwoDigits(CurMin); }
    QString GetSec() const { return TwoDigits(CurSec); }
    QString GetNumTracks() const { return TwoDigits(NumTracks); }
    QString GetPlayTrackLen() const;
    QString GetTrackLen(int iTrack) const;
    bool GetPlaying() const { return playing_; }
    bool GetPause() const { return paused_; }
    bool GetCDLoaded() const { return cdLoaded_; }

    // Stored properties
    int InFrontPlayTime() const { return inFrontPlayTime_; }
    void setInFrontPlayTime(int iInFrontPlayTime);
    bool InFrontPlay() const { return inFrontPlay_; }
    void setInFrontPlay(bool bInFrontPlay);
    bool Repeat() const { return repeat_; }
    void setRepeat(bool bRepeat);
    bool ReCycle() const { return reCycle_; }
    void setReCycle(bool bReCycle);
    bool ClosedPlay() const { return closedPlay_; }
    void setClosedPlay(bool bClosedPlay);
    bool RandomPlay() const { return randomPlay_; }
    void setRandomPlay(bool bRandom);
    bool Autoplay() const { return autoplay_; }
    void setAutoplay(bool CDAUTOPLAY);
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    // Commands
    void CDPlay();
    void CDPause();
    void CDStop();
    void OnCDPlayer(QObject* fParent, int iInterval = 100);
    void OffCDPlayer();
    void PrevTrack(int iTrk = 1);
    void NextTrack(int iTrk = 1);
    void RewindCD(long iSpeed);
    void FastForwardCD(long iSpeed);
    void EjectCD();
    void ClosedCD();
    void SeekTrackCD(int iTrack);

    // The poll and the play modes; the timer runs the poll.
    void UpdateCDStatus();
    void CheckPlayMode();
    int RandomTrack() const;
    void ReadPlayTrack();
    int PlayTrack() const { return playTrack_; }

    // The end test: one second on from minute:second reaches the track's length (mm:ss...).
    static bool AtTrackEnd(int minute, int second, const QString& length);
    // The track the clock digit picks: current + digit for an even digit, current - digit for
    // an odd one, wrapped into 1..numTracks.
    static int RandomTrackFor(int numTracks, int curTrack, int digit);

    QTimer tmrCDUpDate;

signals:
    void PropertyChanged(const QString& name);

private:
    static QString TwoDigits(int n) { return QString("%1").arg(n, 2, 10, QChar('0')); }
    bool SendCDCommand(bool accepted, bool beep);
    void MoveToTrack(int track);
    void MoveToMs(qint64 ms);
    void ForgetDisc();
    void ReadPosition();
    bool ReadPlaying();

    platform::CdDrive* drive_;
    platform::Alerts* alerts_;
    platform::InstanceLock* instance_;
    QObject* parentWindow_ = nullptr; // the form that started the player
    bool opened_ = false;             // the device opened
    bool on_ = false;                 // between OnCDPlayer and OffCDPlayer

    bool cdLoaded_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int NumTracks = 0;
    int CurTrack = 0, CurMin = 0, CurSec = 0;
    int playTrack_ = 0;
    QStringList TrackLengths; // track t at index t - 1
    QString CDLength;

    bool autoplay_ = false, randomPlay_ = false, closedPlay_ = false, reCycle_ = false,
         repeat_ = false, inFrontPlay_ = false;
    int inFrontPlayTime_ = 10;
};
