#include "MidiOutput.h"

#include "FluidSynthOutput.h"
#include "MidiBackend.h"
#include "RtMidiOutput.h"

namespace platform {

namespace {

// Every MIDI library of this build, in order of preference. Nothing else names them.
constexpr MidiBackendEntry kBackends[] = {
    {"alsa", MidiBackendKind::SystemPorts, rtMidiAlsaAvailable, createRtMidiAlsaBackend},
    {"jack", MidiBackendKind::SystemPorts, rtMidiJackAvailable, createRtMidiJackBackend},
    {"fluidsynth", MidiBackendKind::Synthesizer, fluidSynthAvailable, createFluidSynthBackend},
};
constexpr MidiBackendEntry kSynthesizers[] = {
    {"fluidsynth", MidiBackendKind::Synthesizer, fluidSynthAvailable, createFluidSynthBackend},
};

} // namespace

std::span<const MidiBackendEntry> midiBackends() {
    return kBackends;
}

std::unique_ptr<MidiOutput> createSystemMidiOutput(const MidiConfig& config) {
    return createMidiOutput(config, midiBackends());
}

} // namespace platform

namespace platform {

std::unique_ptr<MidiOutput> createMapperMidiOutput(const MidiConfig& config) {
    if (!config.mapperPort.isEmpty()) return createSystemMidiOutput(config);
    return createMidiOutput(config, kSynthesizers);
}

} // namespace platform
