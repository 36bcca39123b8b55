#include "GlyphButton.h"
#include "platform/MouseCodes.h"

#include "GlyphPainter.h"
#include "platform/WinColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
using platform::ButtonCode;
using platform::ShiftCode;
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
