#pragma once
// The "WaveAudio" device: the file decoded with libsndfile (platform/audio/SoundFile.h) on a
// thread of its own into a PulseAudio stream of the program. Positions and the length are in
// milliseconds, exact to the frame heard.

#include "MediaDevice.h"

#include <memory>

namespace platform {

bool WaveFileAvailable();
std::unique_ptr<MediaDevice> CreateWaveFileDevice(const MediaConfig& config, MidiOutput*);

} // namespace platform
