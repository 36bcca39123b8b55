#pragma once
// modButtonDownUp: the hover, press and release looks of the glyph buttons, drawn as
// frames on the skin around the button, with the glyph colour and the one-pixel press
// shift. Owned by the main window; the frames stay on the skin until drawn over.

#include <QRect>
#include <cstdint>
#include <span>

class GlyphButton;
class SkinWidget;

class modButtonDownUp {
public:
    static constexpr int NoButton = 100;

    // Colour values the looks use.
    static constexpr std::uint32_t ButtonFace = 0x8000000F;
    static constexpr std::uint32_t WindowBackground = 0x80000005;
    static constexpr std::uint32_t Highlight3D = 0x80000014;
    static constexpr std::uint32_t ButtonShadow = 0x80000010;
    static constexpr std::uint32_t Red = 0x000000FF;
    static constexpr std::uint32_t Black = 0x00000000;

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
