#pragma once
// A media layer double whose media play in time the test advances, and the test's own media
// files: a MIDI file written here, a wave from sox, a small AVI from GStreamer's test source.

#include "platform/media/MediaDevice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace doubles {

class FakeMediaDevice;

// The devices of the double and the state the test controls and reads.
class MediaFake : public platform::MediaDevices {
public:
    std::unique_ptr<platform::MediaDevice> create(const QString& type) override;

    // Lets every playing device play on by this many of its units.
    void advance(double units);

    QMap<QString, double> lengths; // by file name; others get defaultLength
    double defaultLength = 1000;
    QMap<QString, QString> failing; // file name -> the reason its open gives
    QStringList
        calls; // "create Sequencer", "open NAME", "play", "pause", "stop", "seek P", "close"
    QList<FakeMediaDevice*> live; // devices not yet destroyed
};

class FakeMediaDevice : public platform::MediaDevice {
public:
    explicit FakeMediaDevice(MediaFake& fake) : fake_(fake) { fake_.live.append(this); }
    ~FakeMediaDevice() override { fake_.live.removeOne(this); }
    bool open(const QString& file) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool seek(double position) override;
    QString mode() override;
    double position() override { return position_; }
    double length() override { return open_ ? length_ : 0; }
    void close() override;
    QString errorText() const override { return error_; }

    void advance(double units);

private:
    MediaFake& fake_;
    bool open_ = false;
    QString state_ = "stopped";
    double length_ = 0;
    double position_ = 0;
    QString error_;
};

// The bytes of a format-0 MIDI file at 96 ticks per quarter note and 120 beats a minute
// (192 ticks a second): each note a (key, start tick, length in ticks) on channel 1, at
// velocity 100, with a piano program first.
struct MidiNote {
    int key, start, ticks;
};
QByteArray MidiFileBytes(const QList<MidiNote>& notes);

// Files written into folder; each returns the full name, or empty with a test failure.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes);
QString WriteWave(const QString& folder, const QString& name, double seconds,
                  int hertz = 440);                                       // sine, 48 kHz stereo
QString WriteAvi(const QString& folder, const QString& name, int frames); // 25 frames a second

} // namespace doubles
