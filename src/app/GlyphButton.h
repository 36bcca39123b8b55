#pragma once
// GlyphButton: one lblButton of the control strip. A transparent label whose caption is
// its state; it paints the caption's glyph in its glyph colour and hands the mouse on
// through the skinned-widget signals.

#include "widgets/SkinnedWidget.h"
#include "widgets/SystemColors.h"

#include <QString>
#include <cstdint>

class GlyphButton : public platform::SkinnedWidget {
    Q_OBJECT
public:
    explicit GlyphButton(int index, const QString& caption = {}, QWidget* parent = nullptr);

    // The caption, as the commands set and read it ("1" and "2", "Digital", "Stop"...).
    QString text() const { return caption_; }
    void setText(const QString& caption);

    // The glyph colour as a colour value (RGB, or a system colour with the top bit set);
    // the button face at design.
    std::uint32_t foreColor() const { return foreColor_; }
    void setForeColor(std::uint32_t color);

protected:
    void paint(QPainter& painter) override;

private:
    QString caption_;
    std::uint32_t foreColor_ = platform::SysColor::ButtonFace;
};
