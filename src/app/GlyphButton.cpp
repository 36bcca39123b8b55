#include "GlyphButton.h"

#include "GlyphPainter.h"

#include <QPainter>

GlyphButton::GlyphButton(int index, const QString& caption, QWidget* parent)
    : platform::SkinnedWidget(index, parent), caption_(caption) {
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

void GlyphButton::paint(QPainter& painter) {
    QColor color = platform::SystemColor(foreColor_);
    if (!isEnabled()) color.setAlphaF(0.4); // greyed, as the buttons idle in jukebox mode
    GlyphPainter::Paint(painter, rect(), index(), caption_, color);
}
