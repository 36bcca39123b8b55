#pragma once
// The ALSA sequencer through alsa-lib: the program's lasting client "Melotrix" with the ports
// "MIDI out" and "MIDI in". A chosen port is a subscription of "MIDI out" to it.

#include "LastingClient.h"

#include <memory>

namespace platform {

// The sequencer device is there and can be opened (this build has alsa-lib).
bool AlsaSequencerAvailable();

std::shared_ptr<LastingClient> CreateAlsaClient(const MidiInputRule& rule);

} // namespace platform
