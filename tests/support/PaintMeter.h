#pragma once
// Watches what a control and its child widgets repaint: the region, in the control's
// coordinates, the widgets by name and the number of paint events.

#include <QObject>
#include <QRegion>
#include <QSet>
#include <QString>

class QWidget;

class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* root);

    QRegion painted;
    QSet<QString> widgets;
    long events = 0;

    // The pixels of a region.
    static long Area(const QRegion& region);
    // Lets the pending repaints happen.
    static void Flush();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* root_;
};
