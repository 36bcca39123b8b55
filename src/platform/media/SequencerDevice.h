#pragma once
// The "Sequencer" device: MIDI files played by FluidSynth's file player, every event handed
// to a MIDI output (the program's MIDI mapper) rather than to the player's own synth.

#include "MediaDevice.h"

#include <memory>

namespace platform {

bool SequencerAvailable();
// midi: where the events go, already open (as the MIDI mapper); null: every open fails.
std::unique_ptr<MediaDevice> CreateSequencerDevice(const MediaConfig& config, MidiOutput* midi);

} // namespace platform
