#include "VolumeBar.h"

#include <QPainter>

namespace {
using namespace platform::SysColor;

constexpr int TickLeft = 3;
constexpr int TickRight = 7;  // a line's end point is not drawn: the ticks cover x 3..6
constexpr int ThumbRight = 9; // one column past the bar; the widget clips it

// A rectangle from corner to corner, both included.
QRect Span(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

VolumeBar::VolumeBar(int index, QWidget* parent) : platform::SkinnedWidget(index, parent) {
    resize(BarWidth, BarHeight);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    setMouseTracking(true);                // moves without a button name the bar
}

void VolumeBar::draw(int thumbRow, bool active) {
    if (drawn_ && thumbRow_ == thumbRow && active_ == active) return;
    drawn_ = true;
    thumbRow_ = thumbRow;
    active_ = active;
    update();
}

// Whole logical pixels only: at any device pixel ratio every pixel scales to a sharp block.
void VolumeBar::paint(QPainter& p) {
    p.fillRect(rect(), Qt::black);
    if (!drawn_) return;

    const QColor tick = platform::SystemColor(active_ ? TickActiveColor : ButtonFace);
    for (int y = 2; y <= 42; y += 5)
        p.fillRect(Span(TickLeft, y, TickRight - 1, y), tick);

    const int top = thumbRow_ + 1, bottom = thumbRow_ + 3;
    if (!active_) {
        p.fillRect(Span(0, top, ThumbRight, bottom), platform::SystemColor(ButtonFace));
        return;
    }
    const QColor light = platform::SystemColor(Highlight3D);
    const QColor dark = platform::SystemColor(InactiveBorder);
    p.fillRect(Span(0, top, ThumbRight, bottom), platform::SystemColor(Window));
    p.fillRect(Span(0, top, ThumbRight, top), light);            // top
    p.fillRect(Span(0, top, 0, bottom), light);                  // left
    p.fillRect(Span(ThumbRight, top, ThumbRight, bottom), dark); // right
    p.fillRect(Span(0, bottom, ThumbRight, bottom), dark);       // bottom
}
