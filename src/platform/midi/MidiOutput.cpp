/*
 * Chooses which MIDI backends an output may use. Two tables pair each library with its
 * availability check and factory; the create functions pass one of them, with the configuration,
 * to CreateMidiOutput. ALSA and JACK backends work through the configuration's lasting clients.
 */
#include "MidiOutput.h"

#include "FluidSynthOutput.h"
#include "LastingClient.h"
#include "MidiBackend.h"
#include "MidiBackendAlsa.h"
#include "MidiBackendJack.h"

namespace platform {

namespace {

// Null when the configuration carries no ALSA client.
std::unique_ptr<MidiBackend> CreateAlsaBackend(const MidiConfig& config) {
    if (!config.clients || !config.clients->alsa) return nullptr;
    return CreateLastingClientBackend(config.clients->alsa);
}

std::unique_ptr<MidiBackend> CreateJackBackend(const MidiConfig& config) {
    if (!config.clients || !config.clients->jack) return nullptr;
    return CreateLastingClientBackend(config.clients->jack);
}

// Every MIDI library of this build, in order of preference. Nothing else names them.
constexpr MidiBackendEntry Backends[] = {
    {"alsa", MidiBackendKind::SystemPorts, AlsaSequencerAvailable, CreateAlsaBackend},
    {"jack", MidiBackendKind::SystemPorts, JackAvailable, CreateJackBackend},
    {"fluidsynth", MidiBackendKind::Synthesizer, FluidSynthAvailable, CreateFluidSynthBackend},
};
constexpr MidiBackendEntry Synthesizers[] = {
    {"fluidsynth", MidiBackendKind::Synthesizer, FluidSynthAvailable, CreateFluidSynthBackend},
};

} // namespace

std::span<const MidiBackendEntry> MidiBackends() {
    return Backends;
}

std::unique_ptr<MidiOutput> CreateSystemMidiOutput(const MidiConfig& config) {
    if (config.clients) return CreateMidiOutput(config, MidiBackends());
    // The caller's configuration is const, so the clients made here go into a copy; without them
    // both system port factories would return null.
    MidiConfig own = config;
    own.clients = MidiClients::create({});
    return CreateMidiOutput(own, MidiBackends());
}

std::unique_ptr<MidiOutput> CreateMapperMidiOutput(const MidiConfig& config) {
    if (!config.mapperPort.isEmpty()) return CreateSystemMidiOutput(config);
    // The table without system ports keeps them from being listed, and no clients are created.
    return CreateMidiOutput(config, Synthesizers);
}

} // namespace platform
