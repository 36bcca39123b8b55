// A wave file opened on the jukebox's "WaveAudio" device, asked for its length and moved in
// (playing needs an audio server and the clock; the reads it makes are the sound file
// target's).

#include "FuzzInput.h"
#include "platform/media/WaveFileDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto device = platform::CreateWaveFileDevice({}, nullptr);
    if (!device->open(fuzz::WriteInput(data, size, "input.wav"))) return 0;
    const double length = device->length();
    device->seek(length / 2);
    device->position();
    device->mode();
    device->close();
    return 0;
}
