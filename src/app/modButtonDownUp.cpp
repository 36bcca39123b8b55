/*
 * Gives a button its pressed, released or hovered look by colouring its glyph and framing it on
 * the skin. Press and release are a pair: each moves the button and works out the frame from where
 * the other left it. Hover moves nothing but remembers its index and frame, so the next change can
 * paint it out.
 */
#include "modButtonDownUp.h"

#include "GlyphButton.h"
#include "SkinPainter.h"

using platform::SysColor::ButtonFace;
using platform::SysColor::ButtonShadow;
using platform::SysColor::Highlight3D;
using platform::SysColor::Window;

modButtonDownUp::modButtonDownUp(SkinWidget& skin, std::span<GlyphButton* const> buttons)
    : skin_(skin), buttons_(buttons) {}

GlyphButton* modButtonDownUp::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[index];
}

void modButtonDownUp::DrawButtonDown(int index) {
    GlyphButton* button = Button(index);
    if (!button) return;
    const QRect g = button->geometry();
    const int x0 = g.left() - 1, y0 = g.top() - 1;
    const int x1 = x0 + g.width() + 2, y1 = y0 + g.height() + 2;
    button->setForeColor(Red);
    skin_.drawBox({x0, y0}, {x1, y1}, ButtonShadow);
    skin_.drawLine({x1, y0}, {x1, y1}, Highlight3D);
    skin_.drawLine({x0, y1}, {x1 + 1, y1}, Highlight3D);
    // With left 10 and width 20, the frame runs from 9 to 31 and the button lands on 11.
    button->move(x0 + 2, y0 + 2);
}

void modButtonDownUp::DrawButtonUp(int index) {
    GlyphButton* button = Button(index);
    if (!button) return;
    // Measured from the pressed place, one pixel right and down.
    const QRect g = button->geometry();
    // A pressed left of 11 gives 9 again, and the move below restores 10; without a press first,
    // the button would shift one pixel up and left.
    const int x0 = g.left() - 2, y0 = g.top() - 2;
    const int x1 = x0 + g.width() + 2, y1 = y0 + g.height() + 2;
    button->setForeColor(Window);
    skin_.drawBox({x0, y0}, {x1, y1}, Highlight3D);
    skin_.drawLine({x1, y0}, {x1, y1}, ButtonShadow);
    skin_.drawLine({x0, y1}, {x1 + 1, y1}, ButtonShadow);
    button->move(x0 + 1, y0 + 1);
}

void modButtonDownUp::DrawButtonHover(int index) {
    // Repeated calls for the same index draw nothing, so a pressed look stays.
    if (index == hoverButton_) return;
    if (hoverButton_ != NoButton) {
        // Resets every glyph, since DrawButtonUp may have recoloured another one.
        for (GlyphButton* button : buttons_)
            if (button) button->setForeColor(ButtonFace);
        const QRect& f = hoverFrame_;
        // hoverFrame_ keeps the button's own size, so 2 is added back to reach the drawn edges.
        skin_.drawBox(f.topLeft(), {f.left() + f.width() + 2, f.top() + f.height() + 2}, Black);
    }
    if (index != NoButton) {
        if (GlyphButton* button = Button(index)) {
            const QRect g = button->geometry();
            const int x0 = g.left() - 1, y0 = g.top() - 1;
            const int x1 = x0 + g.width() + 2, y1 = y0 + g.height() + 2;
            button->setForeColor(Window);
            skin_.drawBox({x0, y0}, {x1, y1}, Highlight3D);
            skin_.drawLine({x1, y0}, {x1, y1}, ButtonShadow);
            skin_.drawLine({x0, y1}, {x1, y1}, ButtonShadow);
            hoverFrame_ = QRect(x0, y0, g.width(), g.height());
        }
    }
    hoverButton_ = index;
}
