/*
 * Draws the skin's hand pointers as vector shapes and wraps them as cursors. Hand builds one
 * closed outline, Picture fills and strokes it and adds the details, and the two cursor functions
 * pair the result with the shared hot spot. The sink value shifts everything but the pointing
 * finger, which keeps the fingertip on the hot spot in both pictures.
 */
#include "PointerPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace PointerPictures {

namespace {
// The hand's outline with the fingertip at (6, 1); a pressing hand sinks its palm a little.
QPainterPath Hand(double sink) {
    auto part = [](double x, double y, double w, double h, double r) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), r, r);
        return path;
    };
    // The pointing finger takes no sink. It ends at y 12.5 and the palm starts at 10, or 11.5 when
    // pressed, so the two still overlap and join into one outline.
    QPainterPath hand = part(4.5, 0.5, 3.5, 12, 1.75);
    hand = hand.united(part(7.5, 6.5 + sink, 3.0, 6, 1.5));
    hand = hand.united(part(10.0, 7.5 + sink, 3.0, 5.5, 1.5));
    hand = hand.united(part(12.5, 8.5 + sink, 3.0, 5, 1.5));
    hand = hand.united(part(4.5, 10.0 + sink, 11.0, 8.5, 3));
    // Laid out with the centre of its round upper end at the origin, the point it turns about.
    QPainterPath thumb = part(-1.5, -1.5, 3.0, 6.5, 1.5);
    QTransform tilt;
    // QTransform applies the later call first: the thumb is turned, then moved to the palm's left
    // edge.
    tilt.translate(4.0, 12.0 + sink);
    tilt.rotate(-40);
    hand = hand.united(tilt.map(thumb));
    return hand.simplified();
}
} // namespace

QPixmap Picture(bool down, qreal devicePixelRatio) {
    // At ratio 1.5 this is 48 x 48 real pixels; with the ratio set before the painter opens,
    // drawing keeps to 32 x 32 logical coordinates.
    QPixmap pixmap(QSize(Size, Size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double sink = down ? 1.5 : 0;
    const QPainterPath hand = Hand(sink);
    p.fillPath(hand, down ? QColor(0xd0, 0xd0, 0xd0) : Qt::white);
    p.strokePath(hand, QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Fingernail lines between the folded fingers.
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
    p.drawLine(QPointF(10.0, 10.0 + sink), QPointF(10.0, 12.5 + sink));
    p.drawLine(QPointF(12.5, 11.0 + sink), QPointF(12.5, 13.0 + sink));
    if (down) { // the click: short rays beside the fingertip
        p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap));
        // No sink in the rays, since the fingertip beside them stays put.
        p.drawLine(QPointF(1.0, 1.0), QPointF(2.5, 2.0));
        p.drawLine(QPointF(0.5, 4.0), QPointF(2.5, 4.0));
        p.drawLine(QPointF(11.5, 1.0), QPointF(10.0, 2.0));
        p.drawLine(QPointF(12.0, 4.0), QPointF(10.0, 4.0));
    }
    return pixmap;
}

QCursor imgMouseUp(qreal devicePixelRatio) {
    return QCursor(Picture(false, devicePixelRatio), HotSpot.x(), HotSpot.y());
}

QCursor imgMouseDown(qreal devicePixelRatio) {
    return QCursor(Picture(true, devicePixelRatio), HotSpot.x(), HotSpot.y());
}

} // namespace PointerPictures
