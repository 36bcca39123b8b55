#include "Services.h"

#include "platform/audio/OutputDiagnostics.h"
#include "platform/cd/CdDrive.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/media/MediaDevice.h"
#include "platform/midi/FluidSynthOutput.h"
#include "platform/midi/LastingClient.h"
#include "platform/midi/MidiOutput.h"
#include "platform/settings/ProfileFile.h"

namespace platform {

Services::Services() = default;
Services::~Services() = default;

std::shared_ptr<MidiClients> StartSystemClients(const SystemOptions& options) {
    return MidiClients::create(MidiInputRule::parse(options.midiInput));
}

void CreateSystemServices(Services& services, const SystemOptions& options,
                          const QString& programFolder) {
    services.report = std::make_unique<OutputReport>();
    services.alerts = std::make_unique<DesktopAlerts>();
    auto volumes = std::make_unique<OutputVolumes>();
    MidiConfig midi;
    midi.soundFont = options.soundFont;
    midi.audioDriver = options.audioDriver;
    midi.mapperPort = options.midiMapper;
    midi.synthLevels = volumes->levels(2);
    midi.report = services.report.get();
    // The keyboard and the jukebox's MIDI files play on one synth and one SoundFont.
    midi.sharedSynth = std::make_shared<SharedSynth>();
    // One client of each MIDI system for the whole run, whichever output plays through it.
    midi.clients = options.clients ? options.clients : StartSystemClients(options);
    MediaConfig media{midi, volumes->levels(1)};
    media.midi.synthPart = 1;
    midi.carriesAll = true; // the keyboard's: all it plays goes out of "MIDI out" too
    services.cd = CreateSystemCdDrive({options.cdDevice, volumes->levels(3)});
    services.instance = std::make_unique<InstanceLock>();
    services.volume = std::move(volumes);
    services.midi = CreateSystemMidiOutput(midi);
    services.sound = std::make_unique<AudioSinkWaveSound>();
    services.media = CreateSystemMediaDevices(media);
    services.settingsFile = ProfileFile::Locate(programFolder, "Melotrix.ini");
}

} // namespace platform
