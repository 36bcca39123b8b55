#pragma once
// SkinLayout: where every widget of the main window sits on the skin, in skin pixels.
// The skin painter draws its legends, wells and panels around these rectangles, so the
// window places its widgets from this table and nowhere else.

#include <QLine>
#include <QRect>
#include <array>
#include <cstdint>

namespace SkinLayout {

inline constexpr QRect Window{0, 0, 480, 153};

// The keyboard: 29 white keys of 16 pixels plus the closing line (465 x 73) inside a
// one-pixel border. The jukebox widgets share this area and are uncovered when it hides.
inline constexpr QRect Keyboard{6, 73, 467, 75};
inline constexpr QRect JukeboxArea = Keyboard;

// The raised display panel: Line1 left and Line2 top in the 3D highlight colour, Line3
// right and Line4 bottom in the button-shadow colour. End points are included.
inline constexpr QLine Line1{102, 3, 102, 44};
inline constexpr QLine Line2{102, 3, 377, 3};
inline constexpr QLine Line3{378, 3, 378, 45};
inline constexpr QLine Line4{102, 45, 378, 45};
inline constexpr std::array<QLine, 4> DisplayLines{Line1, Line2, Line3, Line4};
inline constexpr QRect DisplayPanel{102, 3, 277, 43};
// The screen sunk into the panel, behind the status labels and the tip bar.
inline constexpr QRect DisplayScreen{106, 7, 269, 35};

// lblpiano(0..16)
inline constexpr std::array<QRect, 17> Labels{{
    {110, 8, 44, 10},   // 0  device legend
    {262, 8, 48, 10},   // 1  channel legend
    {318, 8, 52, 10},   // 2  octave legend
    {110, 18, 144, 9},  // 3  device name
    {262, 18, 48, 9},   // 4  channel number
    {318, 18, 52, 9},   // 5  octave name
    {158, 48, 44, 9},   // 6  device pair legend
    {210, 48, 44, 9},   // 7  channel pair legend
    {262, 48, 44, 9},   // 8  octave pair legend
    {314, 48, 60, 9},   // 9  speaker legend
    {384, 58, 40, 9},   // 10 volume legend, under the bars
    {10, 22, 86, 10},   // 11 key style legend
    {108, 29, 264, 12}, // 12 tip bar
    {10, 4, 86, 15},    // 13 logo
    {432, 18, 42, 10},  // 14 tempo legend
    {432, 29, 24, 13},  // 15 tempo number
    {432, 46, 42, 10},  // 16 beats legend
}};

// lblButton(0..28). A button's hover and press frames reach one pixel to its left and top
// and two to its right and bottom; those frames lie on the black wells of the skin.
inline constexpr std::array<QRect, 29> Buttons{{
    {166, 59, 12, 10},  // 0  prev device
    {182, 59, 12, 10},  // 1  next device
    {218, 59, 12, 10},  // 2  prev channel
    {234, 59, 12, 10},  // 3  next channel
    {270, 59, 12, 10},  // 4  octave down
    {286, 59, 12, 10},  // 5  octave up
    {322, 59, 12, 10},  // 6  speaker left
    {338, 59, 12, 10},  // 7  speaker centre
    {354, 59, 12, 10},  // 8  speaker right
    {463, 3, 11, 10},   // 9  close
    {448, 3, 11, 10},   // 10 on top
    {433, 3, 11, 10},   // 11 minimise
    {11, 34, 40, 11},   // 12 key style word
    {56, 34, 40, 11},   // 13 key play word
    {460, 29, 12, 5},   // 14 tempo up
    {460, 37, 12, 5},   // 15 tempo down
    {433, 58, 14, 11},  // 16 metronome
    {452, 57, 21, 13},  // 17 beats per bar
    {12, 112, 16, 13},  // 18 play
    {32, 112, 16, 13},  // 19 pause
    {52, 112, 16, 13},  // 20 stop
    {72, 112, 16, 13},  // 21 previous file
    {92, 112, 16, 13},  // 22 rewind
    {112, 112, 16, 13}, // 23 forward
    {132, 112, 16, 13}, // 24 next file
    {12, 129, 16, 13},  // 25 open
    {92, 130, 16, 11},  // 26 auto play
    {112, 130, 16, 11}, // 27 repeat
    {132, 130, 16, 11}, // 28 random play
}};

// picPianoVolume(0..2): bar 0 the note velocity, 1 the MIDI volume, 2 the bender.
inline constexpr std::array<QRect, 3> VolumeBars{{
    {412, 8, 9, 46},
    {400, 8, 9, 46},
    {388, 8, 9, 46},
}};

inline constexpr QRect Musical{10, 57, 138, 14}; // cboMusical

// The jukebox widgets, under the keyboard.
inline constexpr QRect JukeboxTip{12, 77, 138, 12};   // lblJukeboxTip
inline constexpr QRect Position{12, 92, 138, 17};     // picPosition
inline constexpr QRect JukeboxList{156, 77, 313, 67}; // lstJukebox

// The rectangle a button's frames cover, including the one-pixel press shift.
constexpr QRect FrameArea(const QRect& button) {
    return QRect(button.x() - 1, button.y() - 1, button.width() + 3, button.height() + 3);
}

// Looks of the status labels, for the window to apply: colour value, size in points,
// bold, centred, single border.
struct LabelLook {
    std::uint32_t color;
    double points;
    bool bold;
    bool centred;
    bool border;
};
inline constexpr std::array<LabelLook, 17> LabelLooks{{
    {0x00C0C0C0, 6.75, false, false, false}, // 0
    {0x00C0C0C0, 6.75, false, false, false}, // 1
    {0x00C0C0C0, 6.75, false, false, false}, // 2
    {0x80000005, 6, false, false, false},    // 3
    {0x80000005, 6, false, false, false},    // 4
    {0x80000005, 6, false, false, false},    // 5
    {0x00FFFFFF, 6, true, false, false},     // 6
    {0x00FFFFFF, 6, true, false, false},     // 7
    {0x00FFFFFF, 6, true, false, false},     // 8
    {0x00FFFFFF, 6, true, false, false},     // 9
    {0x00FFFFFF, 6, true, false, false},     // 10
    {0x00FFFFFF, 6.75, false, false, false}, // 11
    {0x80000005, 8.25, true, true, false},   // 12
    {0x00FF0000, 9.75, true, false, false},  // 13
    {0x00808080, 6.75, true, false, false},  // 14
    {0x00FFFFFF, 6, false, true, true},      // 15
    {0x00808080, 6.75, false, false, false}, // 16
}};

} // namespace SkinLayout
