#include "SkinnedWidget.h"

#include "platform/input/MouseCodes.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

SkinnedWidget::SkinnedWidget(int index, QWidget* parent) : QWidget(parent), index_(index) {}

void SkinnedWidget::OnMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseDown(index_, Button, Shift, X, Y);
}

void SkinnedWidget::OnMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseMove(index_, Button, Shift, X, Y);
}

void SkinnedWidget::OnMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    emit MouseUp(index_, Button, Shift, X, Y);
}

void SkinnedWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

// A press and a release name the button that changed; a move names the buttons held.
void SkinnedWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    OnMouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), float(at.x()),
                float(at.y()));
}

void SkinnedWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    OnMouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), float(at.x()),
                float(at.y()));
}

void SkinnedWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    OnMouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), float(at.x()),
              float(at.y()));
}

} // namespace platform
