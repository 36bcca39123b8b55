#pragma once
// PianoKey: one on-screen key of either key set. It draws what it is told (a check-box key
// pushed in or not, a picture key from its persistent picture) and forwards the mouse to the
// Klavora control, which decides everything.

#include "keyboard/KeyLooks.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class QMouseEvent;

class PianoKey : public QWidget {
    Q_OBJECT
public:
    PianoKey(int keySet, int index, QWidget* parent);

    int Index() const { return index_; }
    int KeySet() const { return keySet_; }
    bool IsBlack() const { return black_; }

    // The down-marker: "1" while the key is down, "0" (or, for a picture key never played,
    // empty) while it is up.
    QString Tag;
    bool IsDown() const { return Tag == QLatin1String("1"); }

    // Check-box keys: 1 shows the key pushed in, 0 standing out.
    int Value() const { return value_; }
    void setValue(int value);

    // Picture keys: paints the look into the key's persistent picture and moves the key to the
    // look's top. Repaints only when the look changes.
    void DrawLook(const KeyLooks::PictureLook& look, bool down);
    const QImage& Picture() const { return picture_; }

signals:
    void mouseDown(PianoKey* key, QMouseEvent* event);
    void mouseMove(PianoKey* key, QMouseEvent* event);
    void mouseUp(PianoKey* key, QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintCheckBoxKey(QPainter& painter);

    const int keySet_;
    const int index_;
    const bool black_;
    int value_ = 0;
    QImage picture_;
    std::optional<bool> drawnDown_; // the look now in the picture
};
