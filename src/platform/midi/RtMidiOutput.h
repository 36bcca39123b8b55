#pragma once
// The system's MIDI output ports through RtMidi: the ALSA sequencer's ports and, while a
// JACK server runs, JACK's MIDI input ports. Each opened port is a client of its own.

#include "MidiBackend.h"

#include <memory>

namespace platform {

// The ALSA sequencer exists here (RtMidi built with it, and the device node accessible).
bool rtMidiAlsaAvailable();
// RtMidi was built with JACK; whether a server runs shows in the listings.
bool rtMidiJackAvailable();

std::unique_ptr<MidiBackend> createRtMidiAlsaBackend(const MidiConfig& config);
std::unique_ptr<MidiBackend> createRtMidiJackBackend(const MidiConfig& config);

} // namespace platform
