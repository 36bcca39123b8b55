#pragma once
// A CD drive for unit tests: a disc of given track lengths whose place moves only when the
// test lets time pass (advance). Records the commands it was given.

#include "platform/cd/CdDrive.h"

#include <QList>
#include <QStringList>

namespace doubles {

class CdDriveDouble : public platform::CdDrive {
public:
    // trackFrames: the disc in the drive (75 frames to the second); empty: no disc.
    explicit CdDriveDouble(QList<qint64> trackFrames = {});

    // The test's hands: a disc in or out, time passing, the place set directly.
    void insert(QList<qint64> trackFrames);
    void remove();
    void advance(int ms);
    void place(int track, int minute, int second, int frame = 0);
    bool opened() const { return opened_; }

    bool failOpen = false; // no drive
    QStringList calls;     // "playFrom 3", "seekTo ms 1200", "pause", ... in order

    bool open() override;
    void close() override;
    bool mediaPresent() override;
    int trackCount() override;
    QString discLength() override;
    QString trackLength(int track) override;
    platform::CdPosition position() override;
    qint64 positionMs() override;
    QString mode() override;
    bool play() override;
    bool playFrom(platform::CdPlace place) override;
    bool seekTo(platform::CdPlace place) override;
    bool pause() override;
    bool stop() override;
    bool setDoor(bool open) override;

private:
    enum class Mode { Stopped, Playing, Paused };
    bool ready() const { return opened_ && !doorOpen_ && !tracks_.isEmpty(); }
    qint64 start(int track) const;
    qint64 leadout() const { return start(int(tracks_.size()) + 1); }
    bool resolve(platform::CdPlace place, qint64& frame) const;
    static QString text(platform::CdPlace place);

    QList<qint64> tracks_;
    bool opened_ = false;
    bool doorOpen_ = false;
    Mode mode_ = Mode::Stopped;
    double frame_ = 0; // from the disc's start
};

} // namespace doubles
