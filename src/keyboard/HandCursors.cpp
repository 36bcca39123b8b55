#include "keyboard/HandCursors.h"

#include <QPainter>
#include <QPolygon>

namespace HandCursors {
namespace {

// The hand's outline, clockwise from the fingertip. `finger` is how far the index finger stands
// out above the knuckles: the pressing hand bends it, so everything below the fingertip moves up.
QPolygon Outline(int finger) {
    const int d = finger - 9; // 9 for the pointing hand
    QPolygon p;
    p << QPoint(4, 1) << QPoint(5, 0) << QPoint(6, 0) << QPoint(7, 1); // fingertip
    const auto lower = [&](int x, int y) { p << QPoint(x, y + d); };
    lower(7, 9);                                                // index finger, right side
    lower(8, 8), lower(9, 8), lower(10, 9);                     // middle finger
    lower(11, 9), lower(12, 9), lower(13, 10);                  // ring finger
    lower(14, 10), lower(15, 10), lower(16, 11);                // little finger
    lower(16, 18), lower(15, 21), lower(14, 23), lower(14, 27); // palm, right side
    lower(5, 27), lower(5, 24), lower(1, 19), lower(0, 17), lower(0, 15); // wrist and thumb
    lower(1, 14), lower(2, 14), lower(4, 16);
    return p;
}

QPixmap Draw(int finger) {
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawPolygon(Outline(finger));
    // The creases between the fingers.
    const int d = finger - 9;
    painter.drawLine(10, 10 + d, 10, 12 + d);
    painter.drawLine(13, 11 + d, 13, 13 + d);
    if (finger < 9) {
        // A pressed fingertip: flattened, with a mark either side of it.
        painter.drawLine(4, 0, 7, 0);
        painter.drawPoint(2, 1);
        painter.drawPoint(9, 1);
    }
    return picture;
}

} // namespace

QPixmap HandPicture() {
    return Draw(9);
}
QPixmap HanddownPicture() {
    return Draw(5);
}

QCursor Hand() {
    return QCursor(HandPicture(), HotSpot.x(), HotSpot.y());
}
QCursor Handdown() {
    return QCursor(HanddownPicture(), HotSpot.x(), HotSpot.y());
}

} // namespace HandCursors
