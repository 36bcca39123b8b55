#include "clsComboBox32.h"

#include "UiError.h"
#include "widgets/SystemColors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTimerEvent>

namespace {

using namespace platform::SysColor;

constexpr QEvent::Type ComboMessages[] = {QEvent::Paint, QEvent::MouseMove,
                                          QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                          QEvent::Timer};

// A rectangle as the drawing rules have it: right and bottom lie just outside.
struct Box {
    // A box 100 wide and 20 high is {0, 0, 100, 20}, and its last pixel is (99, 19).
    int left, top, right, bottom;
};

// A line from one point to another, the end point left out, as the system's line drawing
// does; only straight lines occur.
void LineTo(QPainter& p, QPoint& at, QPoint to) {
    if (at != to) {
        // The sign of the distance on each axis gives a one-pixel step, taken back from the end
        // because QPainter draws both end points. From (0, 19) to (0, 0) the step is (0, -1) and
        // the line stops at (0, 1).
        const QPoint step((to.x() > at.x()) - (to.x() < at.x()),
                          (to.y() > at.y()) - (to.y() < at.y()));
        p.drawLine(at, to - step);
    }
    at = to;
}

// The system colours come from the box's own palette, so the frame takes the look of the skin
// the box sits in.
void Draw3DRect(QPainter& p, const QPalette& colours, const Box& r, std::uint32_t a,
                std::uint32_t b) {
    QPoint at(r.left, r.bottom - 1);
    p.setPen(platform::SystemColor(a, colours));
    LineTo(p, at, {r.left, r.top});
    LineTo(p, at, {r.right - 1, r.top});
    if (r.left == r.right) return;
    p.setPen(platform::SystemColor(b, colours));
    LineTo(p, at, {r.right - 1, r.bottom - 1});
    LineTo(p, at, {r.left, r.bottom - 1});
}

// The width of the box's drop-down button.
int DropButtonWidth(QWidget* box) {
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int w =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                .width();
        if (w > 0) return w;
    }
    // Used for a widget that is not a QComboBox, and when the style reports no arrow area.
    return box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

void clsComboBox32::Attach(QWidget* cboThis) {
    if (cboThis && !qobject_cast<QComboBox*>(cboThis) &&
        qstrcmp(cboThis->metaObject()->className(), "OwnerDrawComboList") != 0)
        throw ui::UiError(ui::UiErrorCode::IncorrectControlType);
    Destroy();
    hWndCombo = hWndEdit = listWindow_ = nullptr;
    hWndCombo = cboThis;
    if (!hWndCombo) return;
    for (QEvent::Type m : ComboMessages)
        modSubclass::AttachMessage(this, hWndCombo, m);
    hWndCombo->setMouseTracking(true); // the moves without a button start the hover check
    auto* combo = qobject_cast<QComboBox*>(cboThis);
    if (combo && combo->isEditable() && combo->lineEdit()) {
        hWndEdit = combo->lineEdit();
        modSubclass::AttachMessage(this, hWndEdit, QEvent::MouseMove);
        hWndEdit->setMouseTracking(true);
    }
    // The list's window takes the release of the click that opened it and every move until it
    // closes, so the box learns of neither: its closing says the press is over.
    if (combo && combo->view() && combo->view()->window() != combo->window()) {
        listWindow_ = combo->view()->window();
        modSubclass::AttachMessage(this, listWindow_, QEvent::Hide);
    }
    bSubclassed = true;
}

void clsComboBox32::Destroy() {
    if (!bSubclassed) return;
    StopHoverTimer();
    for (QEvent::Type m : ComboMessages)
        modSubclass::DetachMessage(this, hWndCombo, m);
    if (hWndEdit) modSubclass::DetachMessage(this, hWndEdit, QEvent::MouseMove);
    if (listWindow_) modSubclass::DetachMessage(this, listWindow_, QEvent::Hide);
    bSubclassed = false;
    bOver = bMouseDown = false;
    if (hWndCombo) hWndCombo->update(); // the box's own border comes back
}

bool clsComboBox32::DroppedDown() const {
    auto* combo = qobject_cast<QComboBox*>(hWndCombo.data());
    return combo && combo->view() && combo->view()->isVisible();
}

void clsComboBox32::OnPaint() {
    if (hWndCombo) hWndCombo->update();
}

std::int32_t clsComboBox32::MsgResponse() {
    // A paint must let the box draw first, otherwise its own border would cover the frame.
    return modSubclass::CurrentMessage() == QEvent::Paint ? modSubclass::emrPreprocess
                                                          : modSubclass::emrPostProcess;
}

std::intptr_t clsComboBox32::WindowProc(QWidget* hwnd, int iMsg, QEvent* event) {
    switch (iMsg) {
    case QEvent::Paint:
        if (hwnd == hWndCombo) {
            // Drawn after the box painted itself. The frame on the screen is part of the
            // picture, so a repaint while hovered or pressed keeps that frame.
            FrameState state = DroppedDown() ? Raised : bOver ? shown_ : Flat;
            if (!DroppedDown() && !bOver && bMouseDown && shown_ == Pressed) state = Pressed;
            QPainter p(hWndCombo);
            PaintFrame(p, state);
        }
        break;
    case QEvent::Timer:
        if (static_cast<QTimerEvent*>(event)->timerId() == hoverTimer_ && hoverTimer_ != 0)
            HoverCheck();
        break;
    case QEvent::MouseMove:
        StartHoverTimer();
        break;
    case QEvent::Hide:
        if (hwnd == listWindow_) ListClosed();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) bMouseDown = true;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            bMouseDown = false;
            if (hWndCombo) hWndCombo->update();
        }
        break;
    default:
        break;
    }
    return 0;
}

void clsComboBox32::HoverCheck() {
    if (!hWndCombo) return;
    const QPoint pointer = QCursor::pos();
    const QPoint origin = hWndCombo->mapToGlobal(QPoint(0, 0));
    const bool inside =
        pointer.x() >= origin.x() && pointer.x() <= origin.x() + hWndCombo->width() &&
        pointer.y() >= origin.y() && pointer.y() <= origin.y() + hWndCombo->height();
    if (!bMouseDown && inside) {
        if (bOver) return;
        bOver = true;
        DrawFrame(Raised);
        return;
    }
    StopHoverTimer();
    LeaveNotSeen();
    if (bOver) {
        DrawFrame(bMouseDown ? Pressed : Flat);
        bOver = false;
    }
}

// The pointer is off the box, but the box may not know: the list's grab took the leave, and a
// pointer that goes on outside the window sends the window nothing. The box is given the leave
// now, so the style's own hover look goes with the frame's.
void clsComboBox32::LeaveNotSeen() {
    if (!hWndCombo || !hWndCombo->underMouse()) return;
    hWndCombo->setAttribute(Qt::WA_UnderMouse, false);
    const QPointF nowhere(-1, -1);
    QHoverEvent hoverLeave(QEvent::HoverLeave, nowhere, QCursor::pos(), nowhere);
    QCoreApplication::sendEvent(hWndCombo, &hoverLeave);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hWndCombo, &leave);
    hWndCombo->update();
}

// The list closed after a choice or a click elsewhere: the box is flat, and the hover check
// raises it again if the pointer is over it.
void clsComboBox32::ListClosed() {
    bMouseDown = false;
    bOver = false;
    DrawFrame(Flat);
    StartHoverTimer();
}

void clsComboBox32::StartHoverTimer() {
    if (hWndCombo && hoverTimer_ == 0) hoverTimer_ = hWndCombo->startTimer(HoverPeriodMs);
}

void clsComboBox32::StopHoverTimer() {
    if (hoverTimer_ && hWndCombo) hWndCombo->killTimer(hoverTimer_);
    // The id is cleared even if the box is gone, since a destroyed object's timers end with it.
    hoverTimer_ = 0;
}

// Outside a paint a widget cannot be drawn on: the state is kept and the box repainted.
void clsComboBox32::DrawFrame(FrameState state) {
    shown_ = state;
    if (hWndCombo) hWndCombo->update();
}

void clsComboBox32::PaintFrame(QPainter& p, FrameState state) const {
    const bool enabled = hWndCombo->isEnabled();
    const QPalette colours = hWndCombo->palette();
    const std::uint32_t outerTL = state == Flat ? ButtonFace : ButtonShadow;
    const std::uint32_t outerBR = state == Flat ? ButtonFace : Highlight3D;
    Box r{0, 0, hWndCombo->width(), hWndCombo->height()};
    Draw3DRect(p, colours, r, outerTL, outerBR);
    // Each ring lies one pixel further in. With a 100 by 20 box and a 16-pixel button the rings
    // are {0, 0, 100, 20} and {1, 1, 99, 19}, then around the button {82, 2, 98, 18} and {83, 3,
    // 97, 17}.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const std::uint32_t inner = enabled ? ButtonFace : Highlight3D;
    Draw3DRect(p, colours, r, inner, inner);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    r.left = r.right - DropButtonWidth(hWndCombo);
    Draw3DRect(p, colours, r, ButtonFace, ButtonFace);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Draw3DRect(p, colours, r, ButtonFace, ButtonFace);
    // A disabled box gets no button edge, whatever the state.
    if (!enabled) return;
    switch (state) {
    case Flat:
        r.top -= 1, r.bottom += 1;
        Draw3DRect(p, colours, r, Highlight3D, Highlight3D);
        r.left -= 1;
        // Equal left and right make Draw3DRect draw one vertical line, at x = 82 in the example
        // above.
        r.right = r.left;
        Draw3DRect(p, colours, r, Window, ButtonFace); // the line left of the drop-down button
        break;
    case Raised:
        r.top -= 1, r.bottom += 1, r.right += 1;
        Draw3DRect(p, colours, r, Highlight3D, ButtonShadow);
        break;
    case Pressed:
        r.top -= 1, r.bottom += 1;
        // The button edge moves one pixel right and down, and its light and dark sides swap
        // against Raised.
        r = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        Draw3DRect(p, colours, r, ButtonShadow, Highlight3D);
        break;
    }
}
