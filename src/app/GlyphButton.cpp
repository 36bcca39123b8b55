#include "GlyphButton.h"

#include "GlyphPainter.h"
#include "platform/WinColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
std::int16_t ButtonCode(Qt::MouseButtons buttons) {
    std::int16_t code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    std::int16_t code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}
} // namespace

GlyphButton::GlyphButton(int index, const QString& caption, QWidget* parent)
    : QWidget(parent), index_(index), caption_(caption) {
    setObjectName(QStringLiteral("lblButton(%1)").arg(index));
    setAutoFillBackground(false); // the skin shows through
    setMouseTracking(true);       // hovering draws the raised frame
    setFocusPolicy(Qt::NoFocus);
}

void GlyphButton::setText(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
}

void GlyphButton::setForeColor(std::uint32_t color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    update();
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = platform::WinColor(foreColor_);
    if (!isEnabled()) color.setAlphaF(0.4); // greyed, as the buttons idle in jukebox mode
    GlyphPainter::Paint(painter, rect(), index_, caption_, color);
}

void GlyphButton::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseDown(index_, ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   float(at.x()), float(at.y()));
}

void GlyphButton::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseMove(index_, ButtonCode(event->buttons()), ShiftCode(event->modifiers()),
                   float(at.x()), float(at.y()));
}

void GlyphButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit MouseUp(index_, ButtonCode(event->button()), ShiftCode(event->modifiers()), float(at.x()),
                 float(at.y()));
}
