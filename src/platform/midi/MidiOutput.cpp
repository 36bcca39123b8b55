#include "MidiOutput.h"

#include "FluidSynthOutput.h"
#include "LastingClient.h"
#include "MidiBackend.h"
#include "MidiBackendAlsa.h"
#include "MidiBackendJack.h"

namespace platform {

namespace {

std::unique_ptr<MidiBackend> createAlsaBackend(const MidiConfig& config) {
    if (!config.clients || !config.clients->alsa) return nullptr;
    return createLastingClientBackend(config.clients->alsa);
}

std::unique_ptr<MidiBackend> createJackBackend(const MidiConfig& config) {
    if (!config.clients || !config.clients->jack) return nullptr;
    return createLastingClientBackend(config.clients->jack);
}

// Every MIDI library of this build, in order of preference. Nothing else names them.
constexpr MidiBackendEntry Backends[] = {
    {"alsa", MidiBackendKind::SystemPorts, alsaSequencerAvailable, createAlsaBackend},
    {"jack", MidiBackendKind::SystemPorts, jackAvailable, createJackBackend},
    {"fluidsynth", MidiBackendKind::Synthesizer, fluidSynthAvailable, createFluidSynthBackend},
};
constexpr MidiBackendEntry Synthesizers[] = {
    {"fluidsynth", MidiBackendKind::Synthesizer, fluidSynthAvailable, createFluidSynthBackend},
};

} // namespace

std::span<const MidiBackendEntry> midiBackends() {
    return Backends;
}

std::unique_ptr<MidiOutput> createSystemMidiOutput(const MidiConfig& config) {
    if (config.clients) return createMidiOutput(config, midiBackends());
    MidiConfig own = config;
    own.clients = MidiClients::create({});
    return createMidiOutput(own, midiBackends());
}

std::unique_ptr<MidiOutput> createMapperMidiOutput(const MidiConfig& config) {
    if (!config.mapperPort.isEmpty()) return createSystemMidiOutput(config);
    return createMidiOutput(config, Synthesizers);
}

} // namespace platform
