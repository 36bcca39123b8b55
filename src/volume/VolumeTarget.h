#pragma once
// VolumeTarget: what the volume bars read their values from and apply them to, the keyboard
// control's note velocity, MIDI volume and bender. The keyboard sits above the bars, so they
// see it only through this (keyboard/KlavoraVolume.h).

#include <cstdint>

class VolumeTarget {
public:
    virtual ~VolumeTarget() = default;
    virtual std::int16_t volume() const = 0;     // note velocity 0..127
    virtual std::int16_t midiVolume() const = 0; // MIDI device volume 0..12
    virtual std::int16_t bender() const = 0;     // pitch bend 0..127, 64 = none
    virtual void changeVolume(std::int16_t value) = 0;
    virtual void changeMidiVolume(std::int16_t value) = 0;
    virtual void changeBender(std::int16_t value) = 0;
};
