/*
 * Adapts a Klavora to the VolumeTarget interface: values are read through the control's own
 * properties at each call, with nothing cached, while changes go straight to the instrument behind
 * it.
 */
#pragma once
// KlavoraVolume: the keyboard control as the volume bars see it.

#include "KeyboardInstrument.h"
#include "Klavora.h"
#include "volume/VolumeTarget.h"

class KlavoraVolume final : public VolumeTarget {
public:
    explicit KlavoraVolume(Klavora& keyboard) : keyboard_(keyboard) {}

    std::int16_t volume() const override { return keyboard_.Volume(); }
    std::int16_t midiVolume() const override { return keyboard_.MidiVolume(); }
    std::int16_t bender() const override { return keyboard_.Bender(); }
    void changeVolume(std::int16_t value) override { keyboard_.instrument().ChangeVolume(value); }
    void changeMidiVolume(std::int16_t value) override {
        keyboard_.instrument().ChangeMidiVolume(value);
    }
    void changeBender(std::int16_t value) override { keyboard_.instrument().ChangeBender(value); }

private:
    // Held by reference, so the keyboard must outlive this object.
    Klavora& keyboard_;
};
