/*
 * Reduces Qt's mouse events to a button code, a shift code and a position, and raises them as
 * signals carrying the control's index. SkinnedWidget does so through virtual handlers a control
 * can override; MouseRelay does it from outside, as an event filter on another widget. Both go
 * through ArgsOf, so listeners get the same values from either.
 */
#include "SkinnedWidget.h"

#include "platform/input/MouseCodes.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
// What the handlers are told of a mouse event: a press and a release name the button that
// changed, a move names the buttons held.
struct MouseArgs {
    std::int16_t button, shift;
    float x, y;
};
MouseArgs ArgsOf(const QMouseEvent& event) {
    const QPointF at = event.position();
    // Qt reports no button() for a move, so the held buttons() are taken instead.
    const bool move = event.type() == QEvent::MouseMove;
    return {ButtonCode(move ? event.buttons() : event.button()), ShiftCode(event.modifiers()),
            float(at.x()), float(at.y())};
}
} // namespace

SkinnedWidget::SkinnedWidget(int index, QWidget* parent) : QWidget(parent), index_(index) {}

// An override that does not call this one raises no MouseDown; the same holds for the move and
// release handlers.
void SkinnedWidget::onMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseDown(index_, Button, Shift, X, Y);
}

void SkinnedWidget::onMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseMove(index_, Button, Shift, X, Y);
}

void SkinnedWidget::onMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseUp(index_, Button, Shift, X, Y);
}

// The painter lives until paint() returns, so an override draws with it and opens no second one on
// the widget.
void SkinnedWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

// The event stays accepted, so Qt does not hand it on to the parent. QWidget also sends the second
// press of a double click here.
void SkinnedWidget::mousePressEvent(QMouseEvent* event) {
    const MouseArgs a = ArgsOf(*event);
    onMouseDown(a.button, a.shift, a.x, a.y);
}

void SkinnedWidget::mouseMoveEvent(QMouseEvent* event) {
    const MouseArgs a = ArgsOf(*event);
    onMouseMove(a.button, a.shift, a.x, a.y);
}

void SkinnedWidget::mouseReleaseEvent(QMouseEvent* event) {
    const MouseArgs a = ArgsOf(*event);
    onMouseUp(a.button, a.shift, a.x, a.y);
}

// The relay is a child of the watched widget and is deleted with it, so it has to be created with
// new.
MouseRelay::MouseRelay(QWidget& watched, int index, Delivery delivery)
    : QObject(&watched), index_(index), delivery_(delivery) {
    watched.installEventFilter(this);
}

bool MouseRelay::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    // The cast holds only because the test above let nothing but mouse events through.
    const MouseArgs a = ArgsOf(*static_cast<QMouseEvent*>(event));
    if (type == QEvent::MouseButtonPress) emit MouseDown(index_, a.button, a.shift, a.x, a.y);
    if (type == QEvent::MouseMove) emit MouseMove(index_, a.button, a.shift, a.x, a.y);
    if (type == QEvent::MouseButtonRelease) emit MouseUp(index_, a.button, a.shift, a.x, a.y);
    // True ends the event here, before the widget sees it. delivery_ is read after the signals, so
    // a directly connected slot must not delete the watched widget, which would take the relay
    // with it.
    return delivery_ == Take;
}

} // namespace platform
