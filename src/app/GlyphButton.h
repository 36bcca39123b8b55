#pragma once
// GlyphButton: one lblButton of the control strip. A transparent label whose caption is
// its state; it paints the caption's glyph in its glyph colour and hands the mouse on.

#include <QString>
#include <QWidget>
#include <cstdint>

class GlyphButton : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t ButtonFace = 0x8000000F; // the design glyph colour

    explicit GlyphButton(int index, const QString& caption = {}, QWidget* parent = nullptr);

    int index() const { return index_; }

    // The caption, as the commands set and read it ("1" and "2", "Digital", "Stop"...).
    QString text() const { return caption_; }
    void setText(const QString& caption);

    // The glyph colour as a colour value (RGB, or a system colour with the top bit set).
    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t color);

signals:
    // Button: 1 left, 2 right, 4 middle (for a move, the buttons held); Shift: 1 Shift,
    // 2 Ctrl, 4 Alt; X and Y in pixels of the button.
    void MouseDown(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(int Index, std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    QString caption_;
    std::uint32_t foreColor_ = ButtonFace;
};
