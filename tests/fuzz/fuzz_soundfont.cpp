// A SoundFont's preset data walked for the presets that send to the chorus.

#include "FuzzInput.h"
#include "platform/midi/SoundFontPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ChorusPresets(fuzz::WriteInput(data, size, "input.sf2"));
    return 0;
}
