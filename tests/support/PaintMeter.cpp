/*
 * Collects paint events by filtering those of the root and of the children it has at construction;
 * widgets added later are not watched.
 */
#include "PaintMeter.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>

PaintMeter::PaintMeter(QWidget* root) : root_(root) {
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>())
        w->installEventFilter(this);
}

long PaintMeter::Area(const QRegion& region) {
    long area = 0;
    // The rectangles of a QRegion never overlap, so the sum counts no pixel twice.
    for (const QRect& r : region)
        area += long(r.width()) * r.height();
    return area;
}

void PaintMeter::Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool PaintMeter::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* w = static_cast<QWidget*>(object);
        painted +=
            static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(root_, QPoint(0, 0)));
        widgets.insert(w->objectName());
        ++events;
    }
    // False lets the widget go on to paint itself.
    return false;
}
