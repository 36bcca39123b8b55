/*
 * Picks a window position by trying three cases in order: unchanged, clamped into the best screen,
 * or centred on the first. Overlap is measured on a screen's full geometry, but the window is then
 * fitted to its available part.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

qint64 Area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The least move along one axis that brings [start, start + length) inside [low, low + room).
int Clamp(int start, int length, int low, int room) {
    // Also keeps std::clamp's bounds in order. For length 480 in a room of 1920 from 0, a start of
    // 1800 becomes 1440.
    if (length >= room) return low;
    return std::clamp(start, low, low + room - length);
}

} // namespace

QPoint FitOnScreens(QPoint stored, QSize window, const QList<Screen>& screens) {
    if (screens.isEmpty()) return stored;
    const QRect wanted(stored, window);
    for (const Screen& s : screens)
        if (s.available.contains(wanted)) return stored;

    const Screen* most = nullptr;
    qint64 mostArea = 0;
    for (const Screen& s : screens) {
        const qint64 area = Area(s.geometry.intersected(wanted));
        // Strictly greater, so a tie keeps the earlier screen and zero overlap leaves most null.
        if (area > mostArea) most = &s, mostArea = area;
    }
    if (!most) {
        const QRect& primary = screens.first().available;
        return {primary.x() + (primary.width() - window.width()) / 2,
                primary.y() + (primary.height() - window.height()) / 2};
    }
    const QRect& room = most->available;
    return {Clamp(stored.x(), window.width(), room.x(), room.width()),
            Clamp(stored.y(), window.height(), room.y(), room.height())};
}

} // namespace WindowPlacement
