#pragma once
// The keys' two mouse pointers, drawn here rather than loaded: a hand pointing up (a key that is
// up) and the same hand pressing (a key that is down, and the drag icon of mouse playing).

#include <QCursor>
#include <QPixmap>
#include <QPoint>

namespace HandCursors {

// The fingertip: 5 pixels from the left, top row. Both hands share it, so the pointer does not
// jump when a key goes down.
constexpr QPoint HotSpot{5, 0};
constexpr int Size = 32;

// The pictures, black outline on white, transparent around.
QPixmap HandPicture();     // imgHand
QPixmap HanddownPicture(); // imgHanddown

QCursor Hand();     // HandPicture at HotSpot
QCursor Handdown(); // HanddownPicture at HotSpot

} // namespace HandCursors
