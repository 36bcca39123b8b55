#pragma once
// System output volumes by kind, as a 32-bit word: left level low, right level high.
// Kind 1 wave (media player), 2 MIDI (built-in synthesizer), 3 auxiliary (CD player).

#include "OutputLevels.h"

#include <cstdint>

namespace platform {

class AudioVolume {
public:
    virtual ~AudioVolume() = default;
    // Sets the device of the kind; another kind changes nothing.
    virtual void setVolume(int kind, std::uint32_t word) = 0;
    // Reads the device of the kind; false (word untouched) for another kind.
    virtual bool getVolume(int kind, std::uint32_t& word) = 0;
};

// The real volumes: the output levels that the synthesizer and the players apply.
class OutputVolumes : public AudioVolume {
public:
    void setVolume(int kind, std::uint32_t word) override;
    bool getVolume(int kind, std::uint32_t& word) override;
    OutputLevels* levels(int kind);

private:
    OutputLevels wave_, midi_, aux_;
};

} // namespace platform
