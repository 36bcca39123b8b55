#include "VolumeBar.h"
#include "platform/MouseCodes.h"

#include "platform/WinColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int TickLeft = 3;
constexpr int TickRight = 7;  // a line's end point is not drawn: the ticks cover x 3..6
constexpr int ThumbRight = 9; // one column past the bar; the widget clips it

using platform::ButtonCode;
using platform::ShiftCode;

// A rectangle from corner to corner, both included.
QRect Span(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

VolumeBar::VolumeBar(int index, QWidget* parent) : QWidget(parent), index_(index) {
    resize(BarWidth, BarHeight);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    setMouseTracking(true);                // moves without a button name the bar
}

void VolumeBar::Draw(int thumbRow, bool active) {
    if (drawn_ && thumbRow_ == thumbRow && active_ == active) return;
    drawn_ = true;
    thumbRow_ = thumbRow;
    active_ = active;
    update();
}

// Whole logical pixels only: at any device pixel ratio every pixel scales to a sharp block.
void VolumeBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!drawn_) return;

    const QColor tick = platform::WinColor(active_ ? TickActiveColor : ButtonFaceColor);
    for (int y = 2; y <= 42; y += 5)
        p.fillRect(Span(TickLeft, y, TickRight - 1, y), tick);

    const int top = thumbRow_ + 1, bottom = thumbRow_ + 3;
    if (!active_) {
        p.fillRect(Span(0, top, ThumbRight, bottom), platform::WinColor(ButtonFaceColor));
        return;
    }
    const QColor light = platform::WinColor(HighlightColor);
    const QColor dark = platform::WinColor(InactiveBorderColor);
    p.fillRect(Span(0, top, ThumbRight, bottom), platform::WinColor(WindowColor));
    p.fillRect(Span(0, top, ThumbRight, top), light);            // top
    p.fillRect(Span(0, top, 0, bottom), light);                  // left
    p.fillRect(Span(ThumbRight, top, ThumbRight, bottom), dark); // right
    p.fillRect(Span(0, bottom, ThumbRight, bottom), dark);       // bottom
}

void VolumeBar::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseDown(static_cast<std::int16_t>(index_), ButtonCode(event->button()),
                   ShiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

void VolumeBar::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseMove(static_cast<std::int16_t>(index_), ButtonCode(event->buttons()),
                   ShiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

void VolumeBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseUp(static_cast<std::int16_t>(index_), ButtonCode(event->button()),
                 ShiftCode(event->modifiers()), float(at.x()), float(at.y()));
}
