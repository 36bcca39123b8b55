#include "keyboard/MousePlay.h"

namespace MousePlay {

QList<DragOverStep> DragTracker::Start(int key) {
    active_ = true;
    over_ = key;
    if (key == NoKey) return {};
    return {{key, Enter}};
}

QList<DragOverStep> DragTracker::MoveTo(int key) {
    if (!active_) return {};
    if (key == over_) {
        if (key == NoKey) return {};
        return {{key, Over}};
    }
    QList<DragOverStep> steps;
    if (over_ != NoKey) steps.append({over_, Leave});
    if (key != NoKey) steps.append({key, Enter});
    over_ = key;
    return steps;
}

int DragTracker::Finish(int key) {
    if (!active_) return NoKey;
    active_ = false;
    over_ = NoKey;
    return key;
}

int ButtonValue(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int ButtonsValue(Qt::MouseButtons buttons) {
    int value = 0;
    if (buttons & Qt::LeftButton) value |= 1;
    if (buttons & Qt::RightButton) value |= 2;
    if (buttons & Qt::MiddleButton) value |= 4;
    return value;
}

int ShiftValue(Qt::KeyboardModifiers modifiers) {
    int value = 0;
    if (modifiers & Qt::ShiftModifier) value |= 1;
    if (modifiers & Qt::ControlModifier) value |= 2;
    if (modifiers & Qt::AltModifier) value |= 4;
    return value;
}

} // namespace MousePlay
