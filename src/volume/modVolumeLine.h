#pragma once
// modVolumeLine: the values of the three volume bars (note velocity, MIDI volume, bender),
// their tip-bar texts and thumb rows, and the procedures that set a bar from a mouse
// position, draw it, and read its value from or apply it to the keyboard.

#include <QString>
#include <cstdint>

class QLabel;
class VolumeBar;
class VolumeTarget;

namespace modVolumeLine {

// Bar indices, as the control array numbers them.
constexpr int PianoVolumeBar = 0; // note velocity 0..127
constexpr int MidiVolumeBar = 1;  // MIDI device volume 0..12
constexpr int BenderBar = 2;      // pitch bend 0..127, 64 = none
constexpr int BarCount = 3;

// The vertical pixels a position can take: the top gives the largest value.
constexpr int TopPosition = 2;
constexpr int BottomPosition = 43;
// Where the bars start when the keyboard is switched on: velocity and bender halfway (no
// bend), the MIDI volume full.
constexpr int MiddlePosition = 22;
constexpr int StartPositions[BarCount] = {MiddlePosition, TopPosition, MiddlePosition};

// The bars' current values. The main window owns the one instance; its timer reads it.
struct VolumeLineState {
    std::int16_t PianoVolumeValue = 0;
    std::int16_t MidiVolumeValue = 0;
    std::int16_t BenderValue = 0;

    // The value of a bar; null for an index other than 0..2.
    std::int16_t* value(int index);
    // The value of a bar; 0 for an index other than 0..2.
    std::int16_t valueOf(int index) const;
};

// The position p of a mouse y: clamped to 2..43, otherwise rounded (halves to even).
int PositionFromY(float y);
// The value of a bar at position p (2..43); 0 for an index other than 0..2.
std::int16_t ValueFromPosition(int index, int p);
// Both in one: the value that a press or drag at y gives.
std::int16_t ValueFromY(int index, float y);

// The bender snaps to no bend (64) inside 60 < v < 67; other values stay.
std::int16_t SnapBender(std::int16_t value);
// The tip-bar text of a bar at a value: a percentage, for the bender the direction of the
// bend or "Base drawing" inside the snap window. Empty for an index other than 0..2.
QString CaptionText(int index, std::int16_t value);

// The row r of the thumb for a value; the thumb covers rows r + 1 to r + 3. 0 for an index
// other than 0..2.
int ThumbRow(int index, std::int16_t value);

// Sets bar index's value from y; with showText it snaps the bender and writes the value
// text into label; then draws the bar in the active or inactive look.
void SetVolumeBarFromY(VolumeLineState& values, int index, float y, VolumeBar& bar, QLabel* label,
                       bool showText, bool active);
// Draws the bar for its current value.
void DrawVolumeBar(const VolumeLineState& values, int index, VolumeBar& bar, bool active);
// Reads the bar's value from the keyboard (velocity, MIDI volume, bender) and draws the bar
// inactive; another index only draws.
void RefreshVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, VolumeTarget& keyboard);
// Applies the bar's value to the keyboard and draws the bar inactive. The MIDI volume bar
// also applies the velocity bar's value.
void ApplyVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, VolumeTarget& keyboard);

} // namespace modVolumeLine
