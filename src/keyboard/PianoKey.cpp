#include "keyboard/PianoKey.h"

#include "widgets/SystemColors.h"

#include <QPainter>

namespace {

// Two-pixel edge of a push button: raised (outer top-left highlight, inner light, inner
// bottom-right shadow, outer dark shadow) or pushed in (the sunken edge).
void DrawButtonEdge(QPainter& p, const QRect& r, bool pushed) {
    using platform::SystemColor;
    using namespace platform::SysColor;
    const QColor outerTL = SystemColor(pushed ? ButtonShadow : Highlight3D);
    const QColor innerTL = SystemColor(pushed ? DarkShadow3D : Light3D);
    const QColor innerBR = SystemColor(pushed ? Light3D : ButtonShadow);
    const QColor outerBR = SystemColor(pushed ? Highlight3D : DarkShadow3D);
    const auto frame = [&p](const QRect& f, const QColor& tl, const QColor& br) {
        p.fillRect(f.left(), f.top(), f.width() - 1, 1, tl);
        p.fillRect(f.left(), f.top(), 1, f.height() - 1, tl);
        p.fillRect(f.left(), f.bottom(), f.width(), 1, br);
        p.fillRect(f.right(), f.top(), 1, f.height(), br);
    };
    frame(r, outerTL, outerBR);
    frame(r.adjusted(1, 1, -1, -1), innerTL, innerBR);
}

// A line the way the classic line call draws it: from `from` up to, not including, `to`.
void DrawLine(QPainter& p, const KeyLooks::Line& line) {
    const QPoint a = line.from, b = line.to;
    if (a.y() == b.y()) {
        const int left = b.x() > a.x() ? a.x() : b.x() + 1;
        p.fillRect(left, a.y(), std::abs(b.x() - a.x()), 1, line.colour);
    } else if (a.x() == b.x()) {
        const int top = b.y() > a.y() ? a.y() : b.y() + 1;
        p.fillRect(a.x(), top, 1, std::abs(b.y() - a.y()), line.colour);
    }
}

} // namespace

PianoKey::PianoKey(int keySet, int index, QWidget* parent)
    : SkinnedWidget(index, parent), keySet_(keySet), black_(KeyLooks::IsBlackKey(index)) {
    setObjectName(QString(keySet == KeyLooks::CheckBoxKeys ? "Key(%1)" : "picKey(%1)").arg(index));
    setGeometry(KeyLooks::KeyRect(keySet, index));
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    setFocusPolicy(Qt::NoFocus);           // the control keeps the keyboard
    setMouseTracking(true);                // hovering shows the key's tip
    if (keySet == KeyLooks::PictureKeys) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
    }
}

void PianoKey::setValue(int value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void PianoKey::drawLook(const KeyLooks::PictureLook& look, bool down) {
    const bool changed = drawnDown_ != down;
    if (changed) {
        QPainter p(&picture_);
        p.fillRect(picture_.rect(), look.background);
        for (const KeyLooks::Line& line : look.edges)
            DrawLine(p, line);
        drawnDown_ = down;
    }
    // A key with nothing in front of it may be moved by copying its old pixels: the new
    // picture needs its own repaint.
    if (changed) update();
    if (y() != look.top) move(x(), look.top);
}

void PianoKey::paint(QPainter& p) {
    // The painter is clipped to the area being repainted.
    if (keySet_ == KeyLooks::PictureKeys) {
        p.drawImage(QPoint(0, 0), picture_);
        return;
    }
    paintCheckBoxKey(p);
}

void PianoKey::paintCheckBoxKey(QPainter& p) {
    p.fillRect(rect(), black_ ? Qt::black : Qt::white);
    DrawButtonEdge(p, rect(), value_ == 1);
}
