#pragma once
// Colour values of the label controls and the flat box, turned into painter colours.

#include "widgets/SystemColors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

namespace ui {

// SystemColor, except that grey text takes the palette's disabled text colour: the palette has
// no role of that name, and the button face it would fall back to is the labels' background.
inline QColor UiColor(std::uint32_t value) {
    if (value == platform::SysColor::GrayText)
        return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    return platform::SystemColor(value);
}

// Pixels of a twip at the usual screen resolution: the layouts are given in twips.
constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) {
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

} // namespace ui
