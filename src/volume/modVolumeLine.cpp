/*
 * Maps between mouse positions, bar values, tip texts and thumb rows, and moves values between the
 * bars' state and the keyboard. A mouse y becomes a position, then a value, and the thumb row is
 * worked out from the stored value, not from y, so the picture shows what will be applied.
 * VolumeLineState is the shared state: setting writes it, refreshing fills it from the keyboard
 * and applying sends it there.
 */
#include "modVolumeLine.h"

#include "VolumeBar.h"
#include "VolumeTarget.h"

#include <QLabel>
#include <cmath>

namespace modVolumeLine {

namespace {
// Value steps per pixel of position: 127 over 41 pixels for velocity and bend, 12 for the
// MIDI volume.
constexpr double WideStep = 3.097;
constexpr double MidiStep = 0.292;

std::int16_t Rounded(double value) {
    return static_cast<std::int16_t>(std::nearbyint(value));
}
QString Percent(double value) {
    return QString::number(Rounded(value)) + "%";
}
} // namespace

// The pointer leads into this object, so writing through it changes the bar's value and it must
// not outlive the state.
std::int16_t* VolumeLineState::value(int index) {
    switch (index) {
    case PianoVolumeBar:
        return &PianoVolumeValue;
    case MidiVolumeBar:
        return &MidiVolumeValue;
    case BenderBar:
        return &BenderValue;
    default:
        return nullptr;
    }
}

std::int16_t VolumeLineState::valueOf(int index) const {
    switch (index) {
    case PianoVolumeBar:
        return PianoVolumeValue;
    case MidiVolumeBar:
        return MidiVolumeValue;
    case BenderBar:
        return BenderValue;
    default:
        return 0;
    }
}

int PositionFromY(float y) {
    // During a drag Qt goes on sending moves from outside the widget, so y can be negative or
    // beyond the bar's height.
    if (y < TopPosition) return TopPosition;
    if (y > BottomPosition) return BottomPosition;
    return static_cast<int>(std::nearbyint(y));
}

std::int16_t ValueFromPosition(int index, int p) {
    switch (index) {
    case PianoVolumeBar:
    case BenderBar:
        // The step is just under 127 / 41, so the bottom still reaches zero: position 43 gives 127
        // - 41 * 3.097 = 0.023, rounded to 0. Position 22 gives 65.
        return Rounded(127 - (p - TopPosition) * WideStep);
    case MidiVolumeBar:
        // Three or four neighbouring positions share a value: 2 and 3 give 12, 4 to 7 give 11 and
        // 43 gives 0.
        return Rounded(12 - (p - TopPosition) * MidiStep);
    default:
        return 0;
    }
}

std::int16_t ValueFromY(int index, float y) {
    return ValueFromPosition(index, PositionFromY(y));
}

std::int16_t SnapBender(std::int16_t value) {
    return value > 60 && value < 67 ? 64 : value;
}

QString CaptionText(int index, std::int16_t value) {
    switch (index) {
    case PianoVolumeBar:
        return Percent(value * 100 / 127.0);
    case MidiVolumeBar:
        return Percent(value * 100 / 12.0);
    case BenderBar:
        if (value > 60 && value < 67) return "Base drawing";
        // 63.5 is the middle of 0..127, so both directions run alike: 60 and 67 each give 6%, 0
        // and 127 each give 100%.
        if (value <= 60) return "Reducing " + Percent((63.5 - value) * 100 / 63.5);
        return "Overdrawing " + Percent((value - 63.5) * 100 / 63.5);
    default:
        return {};
    }
}

// Inverse of ValueFromPosition, counted from the top position. Velocity 99 gives 28 / 3.097, row
// 9, so the thumb covers rows 10 to 12 with its middle on position 11. The MIDI thumb has one row
// per value and jumps three or four rows at a time.
int ThumbRow(int index, std::int16_t value) {
    switch (index) {
    case PianoVolumeBar:
    case BenderBar:
        return Rounded((127 - value) / WideStep);
    case MidiVolumeBar:
        return Rounded((12 - value) / MidiStep);
    default:
        return 0;
    }
}

void SetVolumeBarFromY(VolumeLineState& values, int index, float y, VolumeBar& bar, QLabel* label,
                       bool showText, bool active) {
    if (std::int16_t* value = values.value(index)) {
        *value = ValueFromY(index, y);
        if (showText) {
            // The snap lives here, with the text: only a drag the user watches snaps.
            if (index == BenderBar) *value = SnapBender(*value);
            if (label) label->setText(CaptionText(index, *value));
        }
    }
    // Drawn after the snap, so the bender's thumb rests at the row of 64 while the mouse moves
    // inside the window. An unknown index changes no value and draws row 0.
    DrawVolumeBar(values, index, bar, active);
}

void DrawVolumeBar(const VolumeLineState& values, int index, VolumeBar& bar, bool active) {
    bar.draw(ThumbRow(index, values.valueOf(index)), active);
}

void RefreshVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, VolumeTarget& keyboard) {
    switch (index) {
    case PianoVolumeBar:
        values.PianoVolumeValue = keyboard.volume();
        break;
    case MidiVolumeBar:
        values.MidiVolumeValue = keyboard.midiVolume();
        break;
    case BenderBar:
        // Taken as it is, without the snap: a bend of 62 on the keyboard stays 62 here.
        values.BenderValue = keyboard.bender();
        break;
    default:
        break;
    }
    DrawVolumeBar(values, index, bar, false);
}

void ApplyVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, VolumeTarget& keyboard) {
    switch (index) {
    case PianoVolumeBar:
        keyboard.changeVolume(values.PianoVolumeValue);
        break;
    case MidiVolumeBar:
        keyboard.changeMidiVolume(values.MidiVolumeValue);
        keyboard.changeVolume(values.PianoVolumeValue);
        break;
    case BenderBar:
        keyboard.changeBender(values.BenderValue);
        break;
    default:
        break;
    }
    // Draws the value that was sent; nothing is read back from the keyboard.
    DrawVolumeBar(values, index, bar, false);
}

} // namespace modVolumeLine
