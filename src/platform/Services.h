#pragma once
// The platform services one run of the program uses, created once and handed to the
// controls that need them.

#include "Alerts.h"
#include "AudioVolume.h"
#include "CdDrive.h"
#include "InstanceLock.h"
#include "MediaDevice.h"
#include "MidiOutput.h"
#include "WaveSound.h"

#include <QString>
#include <memory>

namespace platform {

struct Services {
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<AudioVolume> volume;
    std::unique_ptr<MidiOutput> midi;
    std::unique_ptr<MediaDevices> media;    // the jukebox's MIDI, wave and video files
    std::unique_ptr<WaveSound> sound;       // the metronome's clicks
    std::unique_ptr<CdDrive> cd;            // none: the program leaves the CD alone
    std::unique_ptr<InstanceLock> instance; // none: this is the only instance
    QString settingsFile;                   // full path of the settings file
};

} // namespace platform
