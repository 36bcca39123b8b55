#pragma once
// The media layer: one media file open on a device of its type ("Sequencer" for MIDI files,
// "WaveAudio", "AviVideo"), played, paused, stopped and sought in the device's own units
// (ticks, milliseconds, frames). The media control makes every decision; this layer only
// plays.

#include "platform/midi/MidiOutput.h"

#include <QString>
#include <memory>
#include <optional>
#include <span>

namespace platform {

class OutputLevels;

// Where an open medium stands, and the device's word for it ("stopped", "paused", "playing");
// a device with nothing open says "not ready".
enum class MediaState { Stopped, Paused, Playing };
QString ModeWord(bool open, MediaState state);

// One file on one device. Commands on a device whose open failed do nothing.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;
    // False with errorText() saying why: missing, empty, truncated or not of this type.
    // On success length() is known at once.
    virtual bool open(const QString& file) = 0;
    // From the current position; at the end of the media it stays there, stopped.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0; // keeps the position, as a pause does
    // Stops and moves; false (nothing changes) outside 0..length().
    virtual bool seek(double position) = 0;
    virtual QString mode() = 0; // "playing", "paused", "stopped" or "not ready"
    // 0..length(); exactly length() once the media has played to its end.
    virtual double position() = 0;
    virtual double length() = 0;
    virtual void close() = 0; // silent at once; harmless twice
    virtual QString errorText() const = 0;
};

// What the devices of a program share: where MIDI files play and the wave output level.
struct MediaConfig {
    MidiConfig midi;                    // MIDI files play on the MIDI mapper this describes
    OutputLevels* waveLevels = nullptr; // the volume of wave and video sound; null: full
};

// Makes the device for a type; owns what the devices of one program share (the MIDI
// files' output, opened with the first of them).
class MediaDevices {
public:
    virtual ~MediaDevices() = default;
    // nullptr when this build has no device for the type.
    virtual std::unique_ptr<MediaDevice> create(const QString& type) = 0;
};

// One row of the backend table.
struct MediaBackendEntry {
    const char* name;
    const char* type; // the device type it serves
    bool (*available)();
    // shared: the MIDI output the program's sequencer devices play on (opened on demand).
    std::unique_ptr<MediaDevice> (*create)(const MediaConfig& config, MidiOutput* shared);
};

// The backends compiled into this build, in order of preference.
std::span<const MediaBackendEntry> MediaBackends();

// The devices of a table: the first available backend of a type serves it.
std::unique_ptr<MediaDevices> CreateMediaDevices(const MediaConfig& config,
                                                 std::span<const MediaBackendEntry> backends);
std::unique_ptr<MediaDevices> CreateSystemMediaDevices(const MediaConfig& config);

// A command of the media layer's own language, as a device understands it: "play",
// "pause", "stop", "close" or "seek to P", words in any case, with at most one other word
// (the alias of the device addressed) and an optional "wait".
struct MediaCommand {
    enum class Verb { Play, Pause, Stop, Close, Seek };
    Verb verb = Verb::Play;
    double position = 0; // Seek only
    bool wait = false;
    QString alias; // empty when the command names none
};
// Anything else (unknown words, a missing or malformed position) is refused: nullopt.
std::optional<MediaCommand> ParseMediaCommand(const QString& text);
// Carries out a command on a device; false when the device refused it.
bool RunMediaCommand(MediaDevice& device, const MediaCommand& command);

} // namespace platform
