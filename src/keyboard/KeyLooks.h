#pragma once
// Where the on-screen keys lie and how they look: the pixel geometry of both key sets and the
// drawing tables of the picture keys, pressed and released. No widgets here.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <array>

namespace KeyLooks {

constexpr int KeyCount = 49;
constexpr int CheckBoxKeys = 0; // KeyStyle 0: Key(0..48)
constexpr int PictureKeys = 1;  // KeyStyle 1: picKey(0..48)

// Keys whose place in the octave is 1, 3, 6, 8 or 10.
bool IsBlackKey(int key);

// The number of white keys left of `key` (for a white key: its own white number w).
int WhiteIndex(int key);

// The key's rectangle in pixels of its key background while it is up. White key w lies at
// 16 * w; a black key 11 pixels right of the white key before it, one pixel down. Check-box
// keys are 17 x 73 (white) and 10 x 41 (black); picture keys 16 x 73 and 9 x 41, except
// picKey(12), one pixel wider, and the black picKey(20), one pixel further right.
QRect KeyRect(int keySet, int key);

// One line of a picture key: from `from` to `to`, the end point itself not drawn (the way the
// classic line call draws), in `colour`. Lines are horizontal or vertical.
struct Line {
    QPoint from, to;
    QColor colour;
};

// What DrawKeyUp / DrawKeyDown paint: the background, the four edges (top, left, right,
// bottom, in that order) and the key's top in pixels of its background.
struct PictureLook {
    QColor background;
    std::array<Line, 4> edges;
    int top;
};

PictureLook PictureKeyLook(bool black, bool down);

} // namespace KeyLooks
