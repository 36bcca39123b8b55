#pragma once
// modButtonDownUp: the hover, press and release looks of the glyph buttons, drawn as
// frames on the skin around the button, with the glyph colour and the one-pixel press
// shift. Owned by the main window; the frames stay on the skin until drawn over.

#include "widgets/SystemColors.h"

#include <QRect>
#include <cstdint>
#include <span>

class GlyphButton;
class SkinWidget;

class modButtonDownUp {
public:
    static constexpr int NoButton = 100;

    // The looks' own colour values; the rest are system colours (platform::SysColor): the
    // glyph in the button face, or the window background while hovered or released, and the
    // frames in the 3D highlight and the button shadow.
    static constexpr std::uint32_t Red = platform::Rgb(255, 0, 0); // a pressed glyph
    static constexpr std::uint32_t Black = platform::Rgb(0, 0, 0); // a hover frame erased

    // buttons: lblButton(0..n-1); the span is read at each call, so it may be filled later.
    modButtonDownUp(SkinWidget& skin, std::span<GlyphButton* const> buttons);

    void DrawButtonDown(int index);
    void DrawButtonUp(int index);
    void DrawButtonHover(int index);

    int HoverButton() const { return hoverButton_; }
    // The remembered hover frame: its left and top corner, and the button's width and height.
    QRect HoverFrame() const { return hoverFrame_; }

private:
    GlyphButton* Button(int index) const;

    SkinWidget& skin_;
    std::span<GlyphButton* const> buttons_;
    int hoverButton_ = NoButton;
    QRect hoverFrame_;
};
