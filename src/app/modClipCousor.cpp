#include "modClipCousor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

modClipCousor::modClipCousor(QObject* parent) : QObject(parent) {}

modClipCousor::~modClipCousor() {
    FreeCursor();
}

QRect modClipCousor::ClipRectangle(const QWidget* widget, const QWidget* container, int mode) {
    if (!widget) return {};
    switch (mode) {
    case OwnClientArea: {
        // The client area leaves out a frame the widget draws around itself.
        const QRect client = widget->contentsRect();
        return QRect(widget->mapToGlobal(client.topLeft()), client.size());
    }
    case LabelInContainer: {
        if (!container) return {};
        const QPoint offset = container->isAncestorOf(widget)
                                  ? widget->mapTo(container, QPoint(0, 0))
                                  : widget->pos();
        return QRect(container->mapToGlobal(QPoint(0, 0)) + offset, widget->size());
    }
    default:
        return {};
    }
}

QPoint modClipCousor::ClampToRectangle(QPoint point, const QRect& rect) {
    if (rect.isEmpty()) return point;
    return QPoint(std::clamp(point.x(), rect.left(), rect.right()),
                  std::clamp(point.y(), rect.top(), rect.bottom()));
}

QRect modClipCousor::ClipCursorTo(QWidget* widget, QWidget* container, int mode, bool apply) {
    const QRect rect = ClipRectangle(widget, container, mode);
    if (!apply || rect.isEmpty()) return rect;

    FreeCursor();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return rect;
    holder_ = widget;
    confinedTo_ = rect;
    confined_ = true;
    // The grab sends every move and the release to the held widget, wherever the pointer is.
    widget->grabMouse();
    app->installEventFilter(this);
    const QPoint now = QCursor::pos();
    if (!rect.contains(now)) QCursor::setPos(ClampToRectangle(now, rect));
    return rect;
}

void modClipCousor::FreeCursor() {
    if (!confined_) return;
    confined_ = false;
    confinedTo_ = {};
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (holder_ && QWidget::mouseGrabber() == holder_) holder_->releaseMouse();
    holder_.clear();
}

QPoint modClipCousor::GetCursorPoint() {
    return QCursor::pos();
}

bool modClipCousor::eventFilter(QObject* watched, QEvent* event) {
    if (confined_ && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!holder_ || move->buttons() == Qt::NoButton) {
            // The held widget is gone or its release never came (another grab took it):
            // a pointer kept in a few pixels with no way out would lock the desktop.
            FreeCursor();
        } else {
            const QPoint at = move->globalPosition().toPoint();
            if (!confinedTo_.contains(at)) QCursor::setPos(ClampToRectangle(at, confinedTo_));
        }
    }
    return QObject::eventFilter(watched, event);
}
