#pragma once
// The platform services one run of the program uses, created once and handed to the
// controls that need them. The MIDI output and input and the media devices are only declared
// here: the parts that use them include their own headers.

#include "platform/audio/AudioVolume.h"
#include "platform/audio/WaveSound.h"
#include "platform/desktop/Alerts.h"

#include <QString>
#include <memory>

namespace platform {

class CdDrive;
class InstanceLock;
struct MidiClients;
class MediaDevices;
class MidiInput;
class MidiOutput;
class OutputReport;

struct Services {
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    std::unique_ptr<OutputReport> report; // why a start is silent, on standard error
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<AudioVolume> volume;
    std::unique_ptr<MidiOutput> midi;
    std::unique_ptr<MidiInput> midiIn;      // what arrives at "MIDI in"; none: no input
    std::unique_ptr<MediaDevices> media;    // the jukebox's MIDI, wave and video files
    std::unique_ptr<WaveSound> sound;       // the metronome's clicks
    std::unique_ptr<CdDrive> cd;            // none: the program leaves the CD alone
    std::unique_ptr<InstanceLock> instance; // none: this is the only instance
    QString settingsFile;                   // full path of the settings file
};

// What the command line chooses for the real services.
struct SystemOptions {
    QString soundFont;   // empty: the system's General MIDI SoundFont
    QString audioDriver; // empty: the built-in synth's own order
    QString midiMapper;  // non-empty: the mapper is the system port whose name contains this
    QString midiInput;   // sources for "MIDI in": empty the hardware ones, "none", or a name part
    QString cdDevice;    // empty: the system's first CD drive
    // The MIDI systems' lasting clients, when the caller started them early; else started
    // with the services.
    std::shared_ptr<MidiClients> clients = nullptr;
};

// The lasting clients of the MIDI systems for `options`, their threads started. libjack locks
// the server's shared memory (about 100 MB) into the process as its client opens, holding the
// process's memory map meanwhile: every allocation that maps memory waits for it. Started
// before the window system is reached, that wait falls in the start-up, not in the window's
// first second.
std::shared_ptr<MidiClients> StartSystemClients(const SystemOptions& options);

// The real services of one run: message boxes, the output volumes, the MIDI output with the
// built-in synth at the MIDI volume's levels, the MIDI input of the same lasting clients, the
// clicks' sound, the media devices, the CD drive, and the settings file found for the program
// in `programFolder`.
void CreateSystemServices(Services& services, const SystemOptions& options,
                          const QString& programFolder);

} // namespace platform
