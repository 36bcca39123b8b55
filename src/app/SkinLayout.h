#pragma once
// SkinLayout: where every widget of the main window sits on the skin, in skin pixels.
// The skin painter draws its legends, wells and panels around these rectangles, so the
// window places its widgets from this table and nowhere else; the glyph buttons and the
// status labels have their places in their own rows (StripButtons.h, StatusLabels.h).

#include <QLine>
#include <QRect>
#include <array>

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

} // namespace SkinLayout
