/*
 * Paints a text label that changes its look while the mouse is over it. The normal and the
 * highlight look are each kept as a font and two colours, and painting works from a third set, the
 * surface fields, into which mouse entry and exit copy one of the two. Setters store a value,
 * report it through Changed and, where the visible look depends on it, ask for a repaint. Painting
 * itself also updates the surface text colour, so one paint affects the next. The properties are
 * loaded from and saved to a PropertyBag.
 */
#include "ActvLabel.h"

#include "UiColors.h"
#include "platform/PropertyBag.h"

#include <QPainter>
#include <cmath>

namespace {

// The raised and sunken edges of the system's edge drawing: two one-pixel rings.
void DrawEdge(QPainter& p, const QRect& r, bool raised) {
    using namespace platform::SysColor;
    const QColor outerTL = ui::UiColor(raised ? Light3D : ButtonShadow);
    const QColor outerBR = ui::UiColor(DarkShadow3D);
    const QColor innerTL = ui::UiColor(raised ? Highlight3D : DarkShadow3D);
    const QColor innerBR = ui::UiColor(ButtonShadow);
    // The two corners where the colours meet, top right and bottom left, go to tl, because the br
    // lines start one pixel later.
    auto ring = [&p](QRect q, const QColor& tl, const QColor& br) {
        p.setPen(tl);
        p.drawLine(q.left(), q.bottom(), q.left(), q.top());
        p.drawLine(q.left(), q.top(), q.right(), q.top());
        p.setPen(br);
        p.drawLine(q.right(), q.top() + 1, q.right(), q.bottom());
        p.drawLine(q.left() + 1, q.bottom(), q.right(), q.bottom());
    };
    if (raised) {
        ring(r, outerTL, outerBR);
        ring(r.adjusted(1, 1, -1, -1), innerTL, innerBR);
    } else {
        // Sunken reverses the light: the shadow colours go to the top and left, the light ones to
        // the bottom and right.
        ring(r, innerBR, ui::UiColor(Highlight3D));
        ring(r.adjusted(1, 1, -1, -1), outerBR, ui::UiColor(Light3D));
    }
}

// Gives the horizontal part only; PaintLabel handles the vertical place itself. An unknown value
// aligns left.
int AlignmentFlags(std::int32_t alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Kind 99 is the caller's own icon. Without an icon, and for a kind not listed, the result is Qt's
// default arrow.
QCursor PointerCursor(std::int16_t kind, const QPixmap& icon) {
    switch (kind) {
    case 1:
        return Qt::ArrowCursor;
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
        return Qt::SizeAllCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    case 99:
        return icon.isNull() ? QCursor() : QCursor(icon);
    default:
        return QCursor();
    }
}

} // namespace

ActvLabel::ActvLabel(QWidget* parent, int index) : platform::SkinnedWidget(index, parent) {
    setMouseTracking(true); // hover tracking needs the moves without a button
    // Qt then no longer clears the background, so each paint must cover the whole widget;
    // PaintLabel starts with a full fill for this.
    setAttribute(Qt::WA_OpaquePaintEvent);
    font_ = highlightFont_ = surfaceFont_ = QWidget::font(); // the container's font
    InitProperties();
}

void ActvLabel::setCaption(const QString& caption) {
    caption_ = caption;
    Changed("Caption");
    RedrawLabel();
}

void ActvLabel::setAlignment(std::int32_t alignment) {
    alignment_ = alignment;
    Changed("Alignment");
    RedrawLabel();
}

void ActvLabel::setPosition(std::int32_t position) {
    position_ = position;
    Changed("Position");
    RedrawLabel();
}

void ActvLabel::setBorderStyle(std::int32_t style) {
    borderStyle_ = style;
    Changed("BorderStyle");
    RedrawLabel();
}

void ActvLabel::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    RedrawLabel();
    Changed("WordWrap");
}

void ActvLabel::setFont(const QFont& font) {
    // The surface copy is set too, so the new font shows at once, even while the mouse is over the
    // label; the next entry brings the highlight font back.
    surfaceFont_ = font_ = font;
    Changed("Font");
    RedrawLabel();
}

void ActvLabel::setForecolor(std::uint32_t color) {
    // With border style 1 the surface colour also draws the outline, so the next paint shows the
    // new colour there as well.
    surfaceFore_ = fore_ = color;
    Changed("Forecolor");
    RedrawLabel();
}

void ActvLabel::setBackcolor(std::uint32_t color) {
    surfaceBack_ = back_ = color;
    Changed("Backcolor");
    RedrawLabel();
}

void ActvLabel::setEnabled(bool enabled) {
    // PaintLabel reads the enabled state and draws the text in GrayText while it is off.
    QWidget::setEnabled(enabled);
    Changed("Enabled");
    RedrawLabel();
}

void ActvLabel::setHighlightForecolor(std::uint32_t color) {
    // Asks for no repaint; a later paint picks the colour up if the label is enabled and the mouse
    // is over it.
    highlightFore_ = color;
    Changed("HighlightForecolor");
}

void ActvLabel::setHighlightBackcolor(std::uint32_t color) {
    // Reaches the surface only through ShowHighlightLook, so a change made while the mouse is over
    // the label waits for the next entry.
    highlightBack_ = color;
    Changed("HighlightBackcolor");
}

void ActvLabel::setHighlightFont(const QFont& font) {
    highlightFont_ = font;
    Changed("HighlightFont");
}

void ActvLabel::setMousePointer(std::int32_t pointer) {
    mousePointer_ = std::int16_t(pointer);
    ApplyPointer();
    Changed("MousePointer");
}

void ActvLabel::setMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    // The cursor is built again because kind 99 takes its picture from this icon.
    ApplyPointer();
    Changed("MouseIcon");
}

// Kind 0 removes the label's own cursor, so that the parent's cursor shows instead of a fixed
// arrow.
void ActvLabel::ApplyPointer() {
    if (mousePointer_ == 0)
        unsetCursor();
    else
        setCursor(PointerCursor(mousePointer_, mouseIcon_));
}

// A new instance: named after itself, highlighting in the system's selection colours.
void ActvLabel::InitProperties() {
    caption_ = objectName();
    alignment_ = 0;
    position_ = 1;
    highlightFore_ = platform::SysColor::HighlightText;
    highlightBack_ = platform::SysColor::Highlight;
    highlightFont_ = QWidget::font();
    QWidget::setEnabled(true);
    borderStyle_ = 0;
    highlight_ = true;
    wordWrap_ = true;
}

// Sets the fields directly, so loading reports no Changed, and asks for one repaint at the end.
// The defaults here must stay equal to those in WriteProperties, or a saved label would load
// differently.
void ActvLabel::ReadProperties(const platform::PropertyBag& bag) {
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : QWidget::font();
    caption_ = bag.readProperty("Caption", QString()).toString();
    alignment_ = bag.readProperty("Alignment", 0).toInt();
    position_ = bag.readProperty("Position", 1).toInt();
    surfaceFont_ = font_ = bag.readProperty("Font", ambientFont).value<QFont>();
    surfaceFore_ = fore_ = bag.readProperty("Forecolor", AmbientForecolor).toUInt();
    surfaceBack_ = back_ = bag.readProperty("Backcolor", AmbientBackcolor).toUInt();
    highlightFore_ =
        bag.readProperty("HighlightForecolor", platform::SysColor::HighlightText).toUInt();
    highlightBack_ = bag.readProperty("HighlightBackcolor", platform::SysColor::Highlight).toUInt();
    highlightFont_ = bag.readProperty("HighlightFont", ambientFont).value<QFont>();
    highlight_ = bag.readProperty("Highlight", true).toBool();
    mousePointer_ = std::int16_t(bag.readProperty("MousePointer", 0).toInt());
    mouseIcon_ = bag.readProperty("MouseIcon", QPixmap()).value<QPixmap>();
    // Must follow both reads above, since the cursor depends on the kind and the icon together.
    ApplyPointer();
    QWidget::setEnabled(bag.readProperty("Enabled", true).toBool());
    borderStyle_ = bag.readProperty("BorderStyle", 0).toInt();
    wordWrap_ = bag.readProperty("WordWrap", true).toBool();
    RedrawLabel();
}

// The same keys and defaults; the icon goes before the pointer kind.
void ActvLabel::WriteProperties(platform::PropertyBag& bag) const {
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : QWidget::font();
    bag.writeProperty("Caption", caption_, QString());
    bag.writeProperty("Alignment", alignment_, 0);
    bag.writeProperty("Position", position_, 1);
    bag.writeProperty("Font", surfaceFont_, ambientFont);
    bag.writeProperty("Forecolor", surfaceFore_, AmbientForecolor);
    bag.writeProperty("Backcolor", surfaceBack_, AmbientBackcolor);
    bag.writeProperty("HighlightForecolor", highlightFore_, platform::SysColor::HighlightText);
    bag.writeProperty("HighlightBackcolor", highlightBack_, platform::SysColor::Highlight);
    bag.writeProperty("HighlightFont", highlightFont_, ambientFont);
    bag.writeProperty("Highlight", highlight_, true);
    // A null icon is left out; ReadProperties has a null pixmap as its default for the key.
    if (!mouseIcon_.isNull()) bag.writeProperty("MouseIcon", mouseIcon_, QPixmap());
    bag.writeProperty("MousePointer", std::int32_t(mousePointer_), 0);
    bag.writeProperty("Enabled", isEnabled(), true);
    bag.writeProperty("BorderStyle", borderStyle_, 0);
    bag.writeProperty("WordWrap", wordWrap_, true);
}

// ---- painting ----

void ActvLabel::RedrawLabel() {
    // Only queues a paint, so several setters called in a row normally cost a single one.
    update();
}

void ActvLabel::paint(QPainter& painter) {
    // A paint that arrives while another is running is dropped. The flag must be cleared
    // afterwards, or the label would not paint again.
    if (inPaint_) return;
    inPaint_ = true;
    PaintLabel(painter);
    inPaint_ = false;
}

void ActvLabel::PaintLabel(QPainter& p) {
    const int w = width(), h = height();
    p.fillRect(rect(), ui::UiColor(surfaceBack_));
    int b = 0;
    // b becomes the border's thickness, 2 for the double rings and 1 for the line, and keeps the
    // text off it.
    switch (borderStyle_) {
    case 3:
        DrawEdge(p, rect(), false), b = 2;
        break;
    case 2:
        DrawEdge(p, rect(), true), b = 2;
        break;
    case 1:
        p.setPen(ui::UiColor(surfaceFore_)); // the text colour of the paint before
        // A one-pixel pen draws the right and bottom sides at x + width and y + height, so the
        // size is one less to stay inside the widget.
        p.drawRect(0, 0, w - 1, h - 1);
        b = 1;
        break;
    default:
        break;
    }
    // The text colour becomes the surface's: the next outline of style 1 takes it.
    surfaceFore_ = !isEnabled() ? platform::SysColor::GrayText
                   : mouseOver_ ? highlightFore_
                                : fore_;
    // The text is aligned to the top because the vertical place is set by moving the box. An "&"
    // in the caption underlines the next character, and "&&" shows one ampersand.
    const int flags = AlignmentFlags(alignment_) | Qt::AlignTop | Qt::TextShowMnemonic |
                      (wordWrap_ ? Qt::TextWordWrap : 0);
    // The text rectangle runs from (b, b) to (w - 2b, h - 2b), right and bottom exclusive.
    QRect box(QPoint(b, b), QPoint(w - 2 * b - 1, h - 2 * b - 1));
    p.setFont(surfaceFont_);
    p.setPen(ui::UiColor(surfaceFore_));
    QRect drawn;
    // This pass also measures the wrapped text. For position 0 it is the final drawing; otherwise
    // it is painted over and the text drawn again lower down.
    p.drawText(box, flags, caption_, &drawn);
    if (position_ != 0) {
        const int t = caption_.isEmpty() ? 0 : drawn.height();
        // Fills the box alone, so the border drawn before remains.
        p.fillRect(box, ui::UiColor(surfaceBack_));
        // With h 40, b 2 and t 14, position 1 gives 2 + (40 - 4 - 2 - 14) / 2 = 12, and the other
        // positions give 36 - 14 = 22, which sets the text at the bottom.
        int top =
            position_ == 1 ? b + int(std::nearbyint((h - 2 * b - b - t) / 2.0)) : (h - 2 * b) - t;
        // Text taller than the box starts at its top edge, so the first lines stay visible and the
        // last ones are cut.
        if (top < b) top = b;
        box.setTop(top);
        p.drawText(box, flags, caption_);
    }
}

// ---- mouse ----

bool ActvLabel::Inside(float X, float Y) const {
    // The far edges are included: X equal to width() still counts as inside.
    return X >= 0 && X <= width() && Y >= 0 && Y <= height();
}

void ActvLabel::ShowNormalLook() {
    surfaceFont_ = font_;
    surfaceBack_ = back_;
    // Serves the next outline of style 1; the text's own colour is chosen in PaintLabel from the
    // enabled state and mouseOver_.
    surfaceFore_ = fore_;
    RedrawLabel();
}

void ActvLabel::ShowHighlightLook() {
    surfaceFont_ = highlightFont_;
    surfaceFore_ = highlightFore_;
    surfaceBack_ = highlightBack_;
    RedrawLabel();
}

// mouseOver_ holds the last known side, so moves within the label or outside it emit nothing, and
// each crossing emits one signal. Moves from outside arrive during a drag, while the pressed
// button keeps the mouse with this widget.
void ActvLabel::onMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    if (mouseOver_ && !Inside(X, Y)) {
        // Cleared before the signal, so a leaveEvent that follows does not emit a second
        // MouseExit.
        mouseOver_ = false;
        ShowNormalLook();
        emit MouseExit();
    } else if (!mouseOver_ && Inside(X, Y)) { // a drag outside after the exit is no entry
        mouseOver_ = true;
        // A disabled label keeps its normal look, but the entry is still recorded and signalled.
        if (isEnabled()) ShowHighlightLook();
        emit MouseEnter();
    }
    platform::SkinnedWidget::onMouseMove(Button, Shift, X, Y);
}

// Without a button held no move comes from outside: the leave stands for it.
void ActvLabel::leaveEvent(QEvent* event) {
    // False when a drag has already reported the exit through onMouseMove.
    if (mouseOver_) {
        mouseOver_ = false;
        ShowNormalLook();
        emit MouseExit();
    }
    platform::SkinnedWidget::leaveEvent(event);
}

void ActvLabel::onMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    platform::SkinnedWidget::onMouseDown(Button, Shift, X, Y);
}

void ActvLabel::onMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    // Any button counts, and a release after dragging off the label gives no Click. The signal
    // goes out before the base class handles the release.
    if (Inside(X, Y)) emit Click();
    platform::SkinnedWidget::onMouseUp(Button, Shift, X, Y);
}
