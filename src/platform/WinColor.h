#pragma once
// Colour values in the classic form: RGB with red in the low byte, or a system colour
// index with the top bit set, which takes the matching role of the application palette.

#include <QColor>
#include <cstdint>

namespace platform {

QColor WinColor(std::uint32_t value);

} // namespace platform
