#pragma once
// The tip texts of the tip bar, by number: status labels 0..16, glyph buttons 17..45,
// volume bars 46..48.

#include <QString>

struct TipState {
    bool OnTop = false;
    bool KeyUse = false;
    bool Autoplay = false;
    bool Repeat = false;
    bool JukeboxRandom = false;
};

namespace modTips {

// The text of tip number `tip`, built from the state for the tips that follow it; empty for a
// number without a tip.
QString TipText(int tip, const TipState& state);

} // namespace modTips
