#pragma once
// Colour values in the classic form: RGB with red in the low byte, or a system colour
// index with the top bit set, which takes the matching role of the application palette.

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

// The system colours the skin and its controls use, by name.
namespace SysColor {
constexpr std::uint32_t InactiveBorder = 0x8000000B;
constexpr std::uint32_t Window = 0x80000005; // window background
constexpr std::uint32_t WindowText = 0x80000008;
constexpr std::uint32_t Highlight = 0x8000000D; // selection
constexpr std::uint32_t HighlightText = 0x8000000E;
constexpr std::uint32_t ButtonFace = 0x8000000F;
constexpr std::uint32_t ButtonShadow = 0x80000010;
constexpr std::uint32_t GrayText = 0x80000011;
constexpr std::uint32_t ButtonText = 0x80000012;
constexpr std::uint32_t Highlight3D = 0x80000014;
constexpr std::uint32_t DarkShadow3D = 0x80000015;
constexpr std::uint32_t Light3D = 0x80000016;
constexpr std::uint32_t InfoBackground = 0x80000018;
} // namespace SysColor

// A colour value from its red, green and blue parts (0..255 each).
constexpr std::uint32_t Rgb(int red, int green, int blue) {
    return std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8 |
           std::uint32_t(blue & 0xFF) << 16;
}

QColor SystemColor(std::uint32_t value);
// The same with the system colours taken from a widget's own palette (a skinned control's).
QColor SystemColor(std::uint32_t value, const QPalette& palette);

} // namespace platform
