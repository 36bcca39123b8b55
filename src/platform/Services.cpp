#include "Services.h"

#include "platform/audio/OutputDiagnostics.h"
#include "platform/cd/CdDrive.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/media/MediaDevice.h"
#include "platform/midi/FluidSynthOutput.h"
#include "platform/midi/LastingClient.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/settings/ProfileFile.h"

namespace platform {

Services::Services() = default;
// Defined here, where the types that the header only declares are complete, as unique_ptr needs to
// delete them.
Services::~Services() = default;

std::shared_ptr<MidiClients> StartSystemClients(const SystemOptions& options) {
    return MidiClients::create(MidiInputRule::parse(options.midiInput));
}

void CreateSystemServices(Services& services, const SystemOptions& options,
                          const QString& programFolder) {
    services.report = std::make_unique<OutputReport>();
    services.alerts = std::make_unique<DesktopAlerts>();
    auto volumes = std::make_unique<OutputVolumes>();
    // The keyboard and the jukebox's MIDI files play on one synth and one SoundFont, each on a
    // part of its own, through one client of each MIDI system for the whole run.
    const auto sharedSynth = std::make_shared<SharedSynth>();
    const std::shared_ptr<MidiClients> clients =
        options.clients ? options.clients : StartSystemClients(options);
    const auto midiConfig = [&](int synthPart, bool mirrorToClients) {
        return MidiConfig{.soundFont = options.soundFont,
                          .audioDriver = options.audioDriver,
                          .mapperPort = options.midiMapper,
                          .synthLevels = volumes->levels(2),
                          .sharedSynth = sharedSynth,
                          .synthPart = synthPart,
                          .report = services.report.get(),
                          .clients = clients,
                          .mirrorToClients = mirrorToClients};
    };
    // All the keyboard plays goes out of "MIDI out" too; the jukebox's files do not.
    const MidiConfig keyboard = midiConfig(0, true);
    const MediaConfig media{.midi = midiConfig(1, false), .waveLevels = volumes->levels(1)};
    services.cd = CreateSystemCdDrive({options.cdDevice, volumes->levels(3)});
    services.instance = std::make_unique<InstanceLock>();
    services.volume = std::move(volumes);
    services.midi = CreateSystemMidiOutput(keyboard);
    services.midiIn = CreateMidiInput(clients);
    services.sound = std::make_unique<AudioSinkWaveSound>();
    services.media = CreateSystemMediaDevices(media);
    services.settingsFile = ProfileFile::Locate(programFolder, "Melotrix.ini");
}

} // namespace platform
