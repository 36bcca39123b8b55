#pragma once
// VolumeBar: one volume bar of the skin, a black 9 x 46 strip with nine tick marks and a
// thumb. It paints the thumb row and look it was last given and hands its mouse events on
// as signals; what a position means is modVolumeLine's business.

#include <QWidget>
#include <cstdint>

class VolumeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarWidth = 9;
    static constexpr int BarHeight = 46;

    // System colours of the look, as colour values (top bit set: a system colour index).
    static constexpr std::uint32_t TickActiveColor = 0x000000FF; // red
    static constexpr std::uint32_t ButtonFaceColor = 0x8000000F;
    static constexpr std::uint32_t WindowColor = 0x80000005;    // window background
    static constexpr std::uint32_t HighlightColor = 0x80000014; // 3D highlight
    static constexpr std::uint32_t InactiveBorderColor = 0x8000000B;

    explicit VolumeBar(int index, QWidget* parent = nullptr);

    int index() const { return index_; }

    // Shows the thumb over rows thumbRow + 1 to thumbRow + 3, lit while dragged (active).
    // The picture is kept: every repaint shows the last one given.
    void Draw(int thumbRow, bool active);
    bool drawn() const { return drawn_; }
    int thumbRow() const { return thumbRow_; }
    bool active() const { return active_; }

    QSize sizeHint() const override { return {BarWidth, BarHeight}; }

signals:
    // Button: 1 left, 2 right, 4 middle (for a move: the buttons held); Shift: 1 shift,
    // 2 control, 4 alt; X and Y in pixels of the bar.
    void MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    bool drawn_ = false;
    int thumbRow_ = 0;
    bool active_ = false;
};
