#pragma once
// The CD audio layer: a drive or a disc image with the door, the table of contents, and a
// player that plays the audio sectors and reports where it is. The CD control makes every
// decision; this layer only plays, moves and tells.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <span>

namespace platform {

class OutputLevels;

// 75 frames (sectors) make a second of CD audio; 588 stereo samples make a frame.
inline constexpr int CdFramesPerSecond = 75;
inline constexpr int CdSamplesPerFrame = 588;

// "mm:ss:ff" of a count of frames.
QString CdMsf(qint64 frames);

// A place in track:minute:second:frame, the minute and second counted from the track's start.
struct CdPosition {
    int track = 0;
    int minute = 0;
    int second = 0;
    int frame = 0;
    friend bool operator==(const CdPosition&, const CdPosition&) = default;
};

// Where a play or a seek goes: the start of a track, or milliseconds from the disc's start.
struct CdPlace {
    enum class Kind { Track, Milliseconds };
    Kind kind = Kind::Track;
    qint64 value = 1;
    static CdPlace track(int track) { return {Kind::Track, track}; }
    static CdPlace ms(qint64 ms) { return {Kind::Milliseconds, ms}; }
};

// The calls the CD control makes. Queries never block for long: a drive's answers are read
// by the layer's own thread and kept. Commands return false when the device refuses them.
class CdDrive {
public:
    virtual ~CdDrive() = default;
    virtual bool open() = 0;  // false when there is no drive or image to use
    virtual void close() = 0; // stops playing; harmless when not open
    virtual bool mediaPresent() = 0;
    virtual int trackCount() = 0;               // 0 without a disc
    virtual QString discLength() = 0;           // "mm:ss:ff"; empty without a disc
    virtual QString trackLength(int track) = 0; // "mm:ss:ff"; empty for no such track
    virtual CdPosition position() = 0;          // the place being heard
    virtual qint64 positionMs() = 0;            // the same in ms from the disc's start
    virtual QString mode() = 0; // "playing", "paused", "stopped", "open", "not ready"
    virtual bool play() = 0;    // from the current place
    virtual bool playFrom(CdPlace place) = 0;
    virtual bool seekTo(CdPlace place) = 0; // leaves the disc stopped there
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool setDoor(bool open) = 0; // an image is taken out and put back
};

// What the real layer uses.
struct CdConfig {
    // A drive (/dev/sr0), an image (.cue/.bin, .toc, .nrg) or a cue sheet of sound files;
    // empty: the first drive.
    QString device;
    OutputLevels* levels = nullptr; // left/right output level applied to what plays
};

// One row of the backend table.
struct CdBackendEntry {
    const char* name;
    bool (*available)(const CdConfig& config); // cheap: looks at names and a cue sheet's text
    std::unique_ptr<CdDrive> (*create)(const CdConfig& config);
};

// The backends of this build, in order of preference.
std::span<const CdBackendEntry> CdBackends();

// The first available backend of a table for the config; a drive that never opens when none
// is (no drive, a path that names nothing).
std::unique_ptr<CdDrive> CreateCdDrive(const CdConfig& config,
                                       std::span<const CdBackendEntry> backends);
std::unique_ptr<CdDrive> CreateSystemCdDrive(const CdConfig& config);

} // namespace platform
