#include "SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {
QPalette::ColorRole RoleOf(std::uint32_t index) {
    switch (index) {
    case 0x05:
        return QPalette::Base; // window background
    case 0x08:
        return QPalette::Text; // window text
    case 0x0D:
        return QPalette::Highlight; // selection
    case 0x0E:
        return QPalette::HighlightedText;
    case 0x10:
        return QPalette::Mid; // button shadow
    case 0x12:
        return QPalette::ButtonText;
    case 0x14:
        return QPalette::Light; // 3D highlight
    case 0x15:
        return QPalette::Shadow; // 3D dark shadow
    case 0x16:
        return QPalette::Midlight; // 3D light
    case 0x18:
        return QPalette::ToolTipBase;
    default:
        return QPalette::Button; // button face and the rest
    }
}
} // namespace

QColor SystemColor(std::uint32_t value) {
    return SystemColor(value, QGuiApplication::palette());
}

QColor SystemColor(std::uint32_t value, const QPalette& palette) {
    if (value & 0x80000000u) return palette.color(RoleOf(value & 0xFF));
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace platform
