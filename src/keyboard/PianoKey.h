#pragma once
// PianoKey: one on-screen key of either key set. It draws what it is told (a check-box key
// pushed in or not, a picture key from its persistent picture); its mouse events leave as the
// skinned widget's MouseDown, MouseMove and MouseUp with the key index, for the key view.

#include "keyboard/KeyLooks.h"
#include "widgets/SkinnedWidget.h"

#include <QImage>
#include <optional>

class PianoKey : public platform::SkinnedWidget {
    Q_OBJECT
public:
    PianoKey(int keySet, int index, QWidget* parent);

    int Index() const { return index(); }
    int keySet() const { return keySet_; }
    bool isBlack() const { return black_; }

    // Check-box keys: 1 shows the key pushed in, 0 standing out.
    int value() const { return value_; }
    void setValue(int value);

    // Picture keys: paints the look into the key's persistent picture and moves the key to the
    // look's top. Repaints only when the look changes.
    void drawLook(const KeyLooks::PictureLook& look, bool down);
    const QImage& picture() const { return picture_; }

protected:
    void paint(QPainter& painter) override;

private:
    void paintCheckBoxKey(QPainter& painter);

    const int keySet_;
    const bool black_;
    int value_ = 0;
    QImage picture_;
    std::optional<bool> drawnDown_; // the look now in the picture
};
