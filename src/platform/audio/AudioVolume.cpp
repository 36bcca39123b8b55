/*
 * Stores and reads the output levels of three kinds of device as one 32-bit word; both directions
 * go through levels(), whose null for an unknown kind turns a set into nothing and a get into
 * false.
 */
#include "AudioVolume.h"

namespace platform {

OutputLevels* OutputVolumes::levels(int kind) {
    switch (kind) {
    case 1:
        return &wave_;
    case 2:
        return &midi_;
    case 3:
        return &aux_;
    default:
        return nullptr;
    }
}

void OutputVolumes::setVolume(int kind, std::uint32_t word) {
    if (OutputLevels* l = levels(kind))
        l->set(static_cast<std::uint16_t>(word & 0xFFFF), static_cast<std::uint16_t>(word >> 16));
}

bool OutputVolumes::getVolume(int kind, std::uint32_t& word) {
    OutputLevels* l = levels(kind);
    if (!l) return false;
    // Left 0x8000 and right 0xFFFF give 0xFFFF8000, which setVolume() splits back into the same
    // pair.
    word = std::uint32_t(l->left()) | (std::uint32_t(l->right()) << 16);
    return true;
}

} // namespace platform
