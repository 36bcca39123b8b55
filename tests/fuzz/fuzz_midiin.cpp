// The bytes a lasting client's "MIDI in" receives, taken apart into short messages as its
// event callback does: every length from 0 to the rest of the input.

#include "FuzzInput.h"
#include "platform/midi/LastingClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at] % 5, size - at - 1);
        platform::InputMessage(data + at + 1, length);
        at += 1 + length;
    }
    return 0;
}
