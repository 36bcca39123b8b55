#pragma once
// SkinnedWidget: the base of the skin's own painted controls (glyph buttons, volume bars, the
// keyboard and its keys, the jukebox's position bar, the active label). It turns Qt's paint and
// mouse events into the handler calls the controls are written against, once for all of them;
// MouseRelay gives the skin's plain Qt widgets (labels, the jukebox's list) the same signals.

#include <QWidget>
#include <cstdint>

class QPainter;

namespace platform {

class SkinnedWidget : public QWidget {
    Q_OBJECT
public:
    explicit SkinnedWidget(int index = 0, QWidget* parent = nullptr);

    // The control's index in its control array.
    int index() const { return index_; }

signals:
    // Button: 1 left, 2 right, 4 middle (for a move, the buttons held); Shift: 1 Shift,
    // 2 Ctrl, 4 Alt; X and Y in pixels of the control.
    void MouseDown(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    // What a control draws; the painter is already open on the widget.
    virtual void paint(QPainter& painter) { (void)painter; }
    // A control that reacts itself overrides these; the default raises the signals.
    virtual void onMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    virtual void onMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    virtual void onMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
};

// MouseRelay: the same three signals for a plain widget of Qt's (a label, a list's viewport),
// so the window hears every control of the skin one way. It watches the widget's presses,
// moves and releases and takes them, or with PassOn lets the widget have them as well.
class MouseRelay : public QObject {
    Q_OBJECT
public:
    enum Delivery { Take, PassOn };
    MouseRelay(QWidget& watched, int index, Delivery delivery);

signals:
    void MouseDown(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int index_;
    Delivery delivery_;
};

} // namespace platform
