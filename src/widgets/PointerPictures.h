#pragma once
// PointerPictures: the two hand pointers of the skin and the keys, drawn at the screen's pixel
// ratio: the pointing hand (imgMouseUp, and a key's imgHand) and the hand pressing, with a
// click mark at the fingertip (imgMouseDown, imgHanddown and the drag icon of mouse playing).
// Both have their hot spot at the fingertip, so pressing does not move the point.

#include <QCursor>
#include <QPixmap>
#include <QPoint>

namespace PointerPictures {

inline constexpr int Size = 32;        // the cursor picture, in logical pixels
inline constexpr QPoint HotSpot{6, 1}; // the fingertip, in logical pixels

// The picture for a device pixel ratio: Size x Size logical pixels, drawn at that ratio.
QPixmap Picture(bool down, qreal devicePixelRatio = 1.0);

QCursor imgMouseUp(qreal devicePixelRatio = 1.0);
QCursor imgMouseDown(qreal devicePixelRatio = 1.0);

} // namespace PointerPictures
