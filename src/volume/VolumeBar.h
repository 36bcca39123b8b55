#pragma once
// VolumeBar: one volume bar of the skin, a black 9 x 46 strip with nine tick marks and a
// thumb. It paints the thumb row and look it was last given and hands its mouse events on
// through the skinned-widget signals; what a position means is modVolumeLine's business.

#include "widgets/SkinnedWidget.h"
#include "widgets/SystemColors.h"

#include <cstdint>

class VolumeBar : public platform::SkinnedWidget {
    Q_OBJECT
public:
    static constexpr int BarWidth = 9;
    static constexpr int BarHeight = 46;

    // The look's colour values. The ticks are red while dragged, else in the button face;
    // an idle thumb is in the button face, a dragged one in the window background with
    // edges in the 3D highlight and the inactive border (platform::SysColor).
    static constexpr std::uint32_t TickActiveColor = platform::Rgb(255, 0, 0);

    explicit VolumeBar(int index, QWidget* parent = nullptr);

    // Shows the thumb over rows thumbRow + 1 to thumbRow + 3, lit while dragged (active).
    // The picture is kept: every repaint shows the last one given.
    void draw(int thumbRow, bool active);
    bool drawn() const { return drawn_; }
    int thumbRow() const { return thumbRow_; }
    bool active() const { return active_; }

    QSize sizeHint() const override { return {BarWidth, BarHeight}; }

protected:
    void paint(QPainter& painter) override;

private:
    bool drawn_ = false;
    int thumbRow_ = 0;
    bool active_ = false;
};
