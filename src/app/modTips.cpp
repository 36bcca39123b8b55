/*
 * Turns a tip number into its text. TipText first answers the numbers whose text depends on the
 * version or on the state passed in, then takes the rest from a fixed table. The table's null
 * entries are the numbers that the switch answers.
 */
#include "modTips.h"

namespace modTips {

namespace {
QString Flag(bool value) { return value ? "True" : "False"; }

// The position is the tip number, so an entry put in the middle shifts all later tips. Glyph
// button n is at 17 + n and volume bar n at 46 + n: button 10 is tip 27, null here because its
// text follows OnTop.
const char* const FixedTips[49] = {
    "Device", "Channel", "Octave", "Device", "Channel", "Octave", "Device", "Channel", "Octave",
    "Speaker", "Volume", "Key style", "Tip bar", nullptr, "Tempo", "Tempo", "Time",
    // glyph buttons 0..28
    "Prev device", "Next device", "Prev channel", "Next channel", "Octave down", "Octave up",
    "Speaker left", "Speaker center", "Speaker right", "Close", nullptr, "Icon",
    "Key style change", nullptr, "Tempo up", "Tempo down", "Tempo", "Time", "Play", "Pause",
    "Stop", "Prev file", "Rewind", "Forward", "Next file", "Open", nullptr, nullptr, nullptr,
    // volume bars 0..2
    "Piano volume", "Midi volume", "Bender"};
} // namespace

QString TipText(int tip, const TipState& state) {
    switch (tip) {
    case 13: return QString("MELOTRIX %1.%2").arg(MELOTRIX_VERSION_MAJOR).arg(MELOTRIX_VERSION_MINOR);
    // Tips 27 and 30 give the opposite of the current state, while 43 to 45 give the current
    // value.
    case 27: return state.OnTop ? "Off top" : "On top";
    case 30: return state.KeyUse ? "Keyboard stop" : "Keyboard play";
    case 43: return "Auto play " + Flag(state.Autoplay);
    case 44: return "Repeat " + Flag(state.Repeat);
    case 45: return "Random play " + Flag(state.JukeboxRandom);
    default: break;
    }
    // The range is tested before the table is indexed.
    if (tip < 0 || tip > 48 || !FixedTips[tip]) return {};
    return FixedTips[tip];
}

} // namespace modTips
