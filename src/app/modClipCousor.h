#pragma once
// modClipCousor: keeps the mouse pointer inside a rectangle of the screen while a control is
// held, so its release lands on it. X11 has no pointer clip: the held widget grabs the mouse
// and every move that leaves the rectangle warps the pointer back to the nearest point
// inside. One confinement at a time; the main window owns the one instance.

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

class modClipCousor : public QObject {
    Q_OBJECT
public:
    // Modes of ClipCursorTo.
    static constexpr int OwnClientArea = 0;    // the widget's own client area
    static constexpr int LabelInContainer = 1; // a windowless label inside the container

    explicit modClipCousor(QObject* parent = nullptr);
    ~modClipCousor() override;

    // The rectangle of the widget on the screen, in screen pixels: left and top are its
    // x() and y(), the exclusive right and bottom edges x() + width() and y() + height().
    // With apply it also confines the pointer to it (replacing any earlier confinement).
    // An unknown mode or a missing widget gives an empty rectangle and confines nothing.
    QRect ClipCursorTo(QWidget* widget, QWidget* container, int mode, bool apply);
    // Lifts any confinement.
    void FreeCursor();
    // The pointer's position on the screen.
    static QPoint GetCursorPoint();

    bool confined() const { return confined_; }
    QRect confinedTo() const { return confinedTo_; }

    // The rectangle arithmetic of ClipCursorTo, without confining.
    static QRect ClipRectangle(const QWidget* widget, const QWidget* container, int mode);
    // The nearest point inside rect (its exclusive edges not included).
    static QPoint ClampToRectangle(QPoint point, const QRect& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> holder_; // the widget that grabbed the mouse
    QRect confinedTo_;
    bool confined_ = false;
};
