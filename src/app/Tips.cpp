/*
 * Turns a tip number into text by trying the label rows, the button rows and the bar names in
 * turn, where a row holds a fixed text or one of the builders here, which read the caller's
 * TipState.
 */
#include "Tips.h"

#include "StatusLabels.h"
#include "StripButtons.h"

#include <array>

QString Tip::textFor(const TipState& state) const {
    // A builder wins over a fixed text; a tip with neither gives an empty string.
    if (built) return built(state);
    return text ? QString(text) : QString();
}

namespace Tips {

namespace {
QString Flag(bool value) {
    return value ? "True" : "False";
}

// The bars' names, by bar index: velocity, MIDI volume, bender.
constexpr std::array<const char*, 3> BarTips{"Piano volume", "Midi volume", "Bender"};
} // namespace

QString VersionTip(const TipState&) {
    return QString("MELOTRIX %1.%2").arg(MELOTRIX_VERSION_MAJOR).arg(MELOTRIX_VERSION_MINOR);
}
QString OnTopTip(const TipState& s) {
    // Names what a click would do, not the present state, unlike the True/False tips below.
    return s.OnTop ? "Off top" : "On top";
}
QString KeyUseTip(const TipState& s) {
    return s.KeyUse ? "Keyboard stop" : "Keyboard play";
}
QString AutoplayTip(const TipState& s) {
    return "Auto play " + Flag(s.Autoplay);
}
QString RepeatTip(const TipState& s) {
    return "Repeat " + Flag(s.Repeat);
}
QString RandomPlayTip(const TipState& s) {
    return "Random play " + Flag(s.JukeboxRandom);
}

QString TipText(int tip, const TipState& state) {
    // Each range is rebased to its own table: tip 20 becomes button 3, and tip 47 becomes bar 1,
    // "Midi volume".
    if (tip >= 0 && tip < StatusLabel::Count) return StatusLabels::Rows[tip].tip.textFor(state);
    const int button = tip - FirstButtonTip;
    if (button >= 0 && button < StripButton::Count)
        return StripButtons::Rows[button].tip.textFor(state);
    const int bar = tip - FirstBarTip;
    if (bar >= 0 && bar < int(BarTips.size())) return BarTips[bar];
    return {};
}

} // namespace Tips
