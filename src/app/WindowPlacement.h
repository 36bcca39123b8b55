#pragma once
// Where a stored window position puts the window: the rule is plain arithmetic on the
// screens' rectangles, so screens that changed since the position was stored (one unplugged,
// another scale) never lose the window.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// One screen, in the toolkit's screen pixels: all of it, and the part free of panels.
struct Screen {
    QRect geometry;
    QRect available;
};

// The stored position when the whole window fits on one screen's available area. Otherwise
// the window moves the least distance that makes it fit on the screen that holds most of it
// (the first such screen on a tie; a window larger than that area keeps to its top-left
// corner), or to the middle of the primary screen, screens[0], when it is on none.
QPoint FitOnScreens(QPoint stored, QSize window, const QList<Screen>& screens);

} // namespace WindowPlacement
