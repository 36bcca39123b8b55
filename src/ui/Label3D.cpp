/*
 * Draws one caption twice, in two transparent child widgets a pixel apart, so that the back copy
 * shows as an edge beside the front one. The control paints only its background. Setters store a
 * value in the copies or the control, raise PropertyChanged, then repaint or lay out again. Layout
 * places both copies and runs after a change of phase or size and after a bulk load. Mouse events
 * reach the front copy, whose signals are passed on as the control's own.
 */
#include "Label3D.h"

#include "UiColors.h"
#include "platform/PropertyBag.h"
#include "platform/input/MouseCodes.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Rounds up, so the result never covers less than the given twips: 100 twips give 114 / 15 = 7
// pixels, where plain division would give 6, only 90 twips.
int PixelsAtLeast(int twips) {
    return (twips + ui::TwipsPerPixel - 1) / ui::TwipsPerPixel;
}

} // namespace

Label3DCopy::Label3DCopy(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void Label3DCopy::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect box = rect();
    if (borderStyle == 1) {
        p.setPen(QColor(Qt::black)); // the window frame
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1. In a 20 by 10 copy the frame fills the outermost pixels and the text keeps 18 by 8.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        box.adjust(1, 1, -1, -1);
    }
    const int align = alignment == 1   ? Qt::AlignRight
                      : alignment == 2 ? Qt::AlignHCenter
                                       : Qt::AlignLeft;
    p.setFont(font());
    // The stored colour is left alone while disabled, so enabling the copy brings it back.
    p.setPen(ui::UiColor(isEnabled() ? foreColor : platform::SysColor::GrayText));
    p.drawText(box, align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

void Label3DCopy::mousePressEvent(QMouseEvent* e) {
    emit MouseDown(platform::ButtonCode(e->button()), platform::ShiftCode(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

void Label3DCopy::mouseMoveEvent(QMouseEvent* e) {
    // A move event has no button of its own, so this passes the buttons held down, unlike press
    // and release.
    emit MouseMove(platform::ButtonCode(e->buttons()), platform::ShiftCode(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

// A label clicks on a release over it, as the system's labels do.
void Label3DCopy::mouseReleaseEvent(QMouseEvent* e) {
    // After a press Qt keeps sending the mouse here until the release, even outside the copy, so
    // the position must be tested. Click comes before MouseUp, and MouseUp comes in either case.
    if (rect().contains(e->position().toPoint())) emit Click();
    emit MouseUp(platform::ButtonCode(e->button()), platform::ShiftCode(e->modifiers()),
                 float(e->position().x()), float(e->position().y()));
}

void Label3DCopy::mouseDoubleClickEvent(QMouseEvent* e) {
    emit DblClick();
    // The base handler calls mousePressEvent, so DblClick is followed by a MouseDown, and the
    // second release raises Click again.
    QWidget::mouseDoubleClickEvent(e);
}

Label3D::Label3D(QWidget* parent)
    : QWidget(parent), Label1(new Label3DCopy(this)), Label2(new Label3DCopy(this)) {
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents); // the front copy takes the mouse
    Label2->raise();
    // The signals are passed on unchanged, so X and Y count from the front copy's corner, not the
    // control's. In phase 3 the control's point (5, 5) arrives as (4, 4).
    connect(Label2, &Label3DCopy::Click, this, &Label3D::Click);
    connect(Label2, &Label3DCopy::DblClick, this, &Label3D::DblClick);
    connect(Label2, &Label3DCopy::MouseDown, this, &Label3D::MouseDown);
    connect(Label2, &Label3DCopy::MouseMove, this, &Label3D::MouseMove);
    connect(Label2, &Label3DCopy::MouseUp, this, &Label3D::MouseUp);
    // Needs both copies to exist, since it fills them and lays them out.
    InitProperties();
}

// Raises no PropertyChanged. Alignment, border, back colour and the enabled state keep the values
// they have.
void Label3D::InitProperties() {
    phase_ = 0;
    Label1->setFont(font());
    Label2->setFont(font());
    Label1->caption = Label2->caption = QStringLiteral("Label3D");
    Label1->foreColor = DefaultForeColor1;
    Label2->foreColor = DefaultForeColor2;
    Layout();
}

// Hides QWidget's function of that name and disables only the copies, not the control itself. A
// disabled front copy handles no mouse events, so Click stops as well.
void Label3D::setEnabled(bool enabled) {
    Label1->setEnabled(enabled);
    Label2->setEnabled(enabled);
    Changed("Enabled");
}

void Label3D::setFont(const QFont& font) {
    Label1->setFont(font);
    Label2->setFont(font);
    // Raised after the value is stored, so a handler that reads the property back gets the new
    // one. The other setters keep this order.
    Changed("Font");
    Refresh();
}

void Label3D::setForeColor1(std::uint32_t color) {
    Label1->foreColor = color;
    Changed("ForeColor1");
    Label1->update();
}

void Label3D::setForeColor2(std::uint32_t color) {
    Label2->foreColor = color;
    Changed("ForeColor2");
    Label2->update();
}

void Label3D::setCaption(const QString& caption) {
    Label1->caption = Label2->caption = caption;
    Changed("Caption");
    Refresh();
}

void Label3D::setAlignment(std::int16_t alignment) {
    Label1->alignment = Label2->alignment = alignment;
    Changed("Alignment");
    Refresh();
}

void Label3D::setPhase(std::uint8_t phase) {
    // Not range-checked: a value above 3 is stored and read back, but Layout then leaves the
    // copies in place.
    phase_ = phase;
    Changed("Phase");
    Layout();
}

void Label3D::setBackColor(std::uint32_t color) {
    backColor_ = color;
    Changed("BackColor");
    update();
}

void Label3D::setBorderStyle(std::int16_t style) {
    // Only the front copy carries the border; on both, two frames would show one pixel apart.
    Label2->borderStyle = style;
    Changed("BorderStyle");
    Label2->update();
}

void Label3D::Refresh() {
    update();
    Label1->update();
    Label2->update();
}

void Label3D::ReadProperties(const platform::PropertyBag& bag) {
    // The parent's font is the default, so a label with no stored font looks like its
    // surroundings; without a parent its own font serves.
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : font();
    for (Label3DCopy* label : {Label1, Label2})
        label->setEnabled(bag.readProperty("Enabled", true).toBool());
    // The fields are set directly, so loading raises no PropertyChanged. Every default here equals
    // the one WriteProperties passes for the same name; change them together.
    Label1->foreColor = bag.readProperty("ForeColor1", DefaultForeColor1).toUInt();
    Label2->foreColor = bag.readProperty("ForeColor2", DefaultForeColor2).toUInt();
    for (Label3DCopy* label : {Label1, Label2})
        label->caption = bag.readProperty("Caption", QStringLiteral("Label3D")).toString();
    for (Label3DCopy* label : {Label1, Label2})
        label->alignment = std::int16_t(bag.readProperty("Alignment", 0).toInt());
    for (Label3DCopy* label : {Label1, Label2})
        label->setFont(bag.readProperty("Font", ambientFont).value<QFont>());
    Label2->borderStyle = std::int16_t(bag.readProperty("BorderStyle", 0).toInt());
    // Only the low byte is kept, so a stored 256 becomes phase 0.
    phase_ = std::uint8_t(bag.readProperty("Phase", 0).toUInt());
    backColor_ = bag.readProperty("BackColor", DefaultBackColor).toUInt();
    Layout();
    Refresh();
}

void Label3D::WriteProperties(platform::PropertyBag& bag) const {
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : font();
    // Values shared by both copies are taken from Label1, as the setters keep the two equal. The
    // border comes from Label2, the one copy that has it.
    bag.writeProperty("Enabled", Label1->isEnabled(), true);
    bag.writeProperty("Font", Label1->font(), ambientFont);
    bag.writeProperty("ForeColor1", Label1->foreColor, DefaultForeColor1);
    bag.writeProperty("ForeColor2", Label2->foreColor, DefaultForeColor2);
    bag.writeProperty("Caption", Label1->caption, QStringLiteral("Label3D"));
    bag.writeProperty("Alignment", std::int32_t(Label1->alignment), 0);
    bag.writeProperty("Phase", std::uint32_t(phase_), 0u);
    bag.writeProperty("BackColor", backColor_, DefaultBackColor);
    bag.writeProperty("BorderStyle", std::int32_t(Label2->borderStyle), 0);
}

void Label3D::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::UiColor(backColor_));
}

void Label3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

// Never smaller than 100 twips a side; both copies as large as the control, placed by Phase.
void Label3D::Layout() {
    const int minimum = PixelsAtLeast(MinimumTwips);
    // The resize can call Layout again through resizeEvent. That inner call finds the minimum met,
    // so the nesting ends there, and the lines below already see the new size.
    if (width() < minimum || height() < minimum)
        resize(std::max(width(), minimum), std::max(height(), minimum));
    Label1->resize(size());
    Label2->resize(size());
    // 15 / 15 gives one pixel. The shifted copy is as large as the control, so its last row or
    // column is cut off at the control's edge.
    const int d = OffsetTwips / ui::TwipsPerPixel;
    // The back copy sticks out to the lower right in phase 0, lower left in 1, upper right in 2
    // and upper left in 3. Coordinates stay at 0 or d, never negative.
    switch (phase_) {
    case 0:
        Label1->move(d, d), Label2->move(0, 0);
        break;
    case 1:
        Label1->move(0, d), Label2->move(d, 0);
        break;
    case 2:
        Label1->move(d, 0), Label2->move(0, d);
        break;
    case 3:
        Label1->move(0, 0), Label2->move(d, d);
        break;
    default:
        break; // the copies stay where they are
    }
}
