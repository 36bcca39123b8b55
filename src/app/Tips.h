#pragma once
// The tip texts of the tip bar, by number: status labels 0..16, glyph buttons 17..45,
// volume bars 46..48. The labels' and buttons' tips stand in their rows (StatusLabels.h,
// StripButtons.h); this module numbers them and builds the ones that follow the state.

#include <QString>

struct TipState {
    bool OnTop = false;
    bool KeyUse = false;
    bool Autoplay = false;
    bool Repeat = false;
    bool JukeboxRandom = false;
};

// One tip: a fixed text, or a text built from the state each time it is shown.
struct Tip {
    const char* text = nullptr;
    QString (*built)(const TipState&) = nullptr;
    QString textFor(const TipState& state) const;
};

namespace Tips {

constexpr int FirstButtonTip = 17; // tip of lblButton(i) is this + i
constexpr int FirstBarTip = 46;    // tip of picPianoVolume(i) is this + i

// The text of tip number `tip`, built from the state for the tips that follow it; empty for a
// number without a tip.
QString TipText(int tip, const TipState& state);

// The tips built when shown.
QString VersionTip(const TipState&);    // "MELOTRIX " major "." minor
QString OnTopTip(const TipState&);      // "Off top" while on top, else "On top"
QString KeyUseTip(const TipState&);     // "Keyboard stop" while played notes move the keys
QString AutoplayTip(const TipState&);   // "Auto play True" / "Auto play False"
QString RepeatTip(const TipState&);     // "Repeat True" / "Repeat False"
QString RandomPlayTip(const TipState&); // "Random play True" / "Random play False"

} // namespace Tips
