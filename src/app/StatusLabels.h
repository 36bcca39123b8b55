#pragma once
// StatusLabels: the status labels lblpiano(0..16) of the main window, described once. Each
// row holds a label's place on the skin (skin pixels), design caption, look and tip; most
// labels carry no text and are hot areas over legends that the skin draws, so that hovering
// them names the area in the tip bar.

#include "Tips.h"
#include "platform/midi/Midi.h"
#include "widgets/SystemColors.h"

#include <QRect>
#include <array>
#include <cstdint>

namespace StatusLabel {
// lblpiano(i) by what it shows.
enum Index : int {
    DeviceLegend, // hot areas over the display's legends
    ChannelLegend,
    OctaveLegend,
    DeviceName,       // the MIDI output device's name
    ChannelNumber,    // 1 to 16
    OctaveName,       // "2 DOWN" .. "2 UP"
    DevicePairLegend, // hot areas above the button pairs
    ChannelPairLegend,
    OctavePairLegend,
    SpeakerLegend,
    VolumeLegend,   // beside the volume bars
    KeyStyleLegend, // above the key-style and key-play words
    TipBar,
    Logo, // over the skin's logo; "MELOTRIX" only after a start-up error 53
    TempoLegend,
    TempoNumber, // beats per minute
    TimeLegend,  // the beats legend; the beats themselves are lblButton(Time)'s caption
    Count
};
} // namespace StatusLabel

struct StatusLabelRow {
    QRect place;
    const char* caption;
    std::uint32_t color; // a colour value
    double points;       // Arial (Liberation Sans) size
    bool bold;
    bool centred;
    bool border; // a single plain frame
    Tip tip;
};

namespace StatusLabels {

namespace detail {
constexpr std::uint32_t Silver = 0x00C0C0C0, White = 0x00FFFFFF, Blue = 0x00FF0000,
                        Grey = 0x00808080;
constexpr std::uint32_t Window = platform::SysColor::Window;
} // namespace detail

// clang-format off
inline constexpr std::array<StatusLabelRow, StatusLabel::Count> Rows{{
    // place, caption, colour, size, bold, centred, border, tip
    {{110, 8, 44, 10},   "",            detail::Silver, 6.75, false, false, false, {"Device"}},
    {{262, 8, 48, 10},   "",            detail::Silver, 6.75, false, false, false, {"Channel"}},
    {{318, 8, 52, 10},   "",            detail::Silver, 6.75, false, false, false, {"Octave"}},
    {{110, 18, 144, 9},  Midi::MapperCaption, detail::Window, 6,    false, false, false, {"Device"}},
    {{262, 18, 48, 9},   "1",           detail::Window, 6,    false, false, false, {"Channel"}},
    {{318, 18, 52, 9},   "BASE",        detail::Window, 6,    false, false, false, {"Octave"}},
    {{158, 48, 44, 9},   "",            detail::White,  6,    true,  false, false, {"Device"}},
    {{210, 48, 44, 9},   "",            detail::White,  6,    true,  false, false, {"Channel"}},
    {{262, 48, 44, 9},   "",            detail::White,  6,    true,  false, false, {"Octave"}},
    {{314, 48, 60, 9},   "",            detail::White,  6,    true,  false, false, {"Speaker"}},
    {{384, 58, 40, 9},   "",            detail::White,  6,    true,  false, false, {"Volume"}},
    {{10, 22, 86, 10},   "",            detail::White,  6.75, false, false, false, {"Key style"}},
    {{108, 29, 264, 12}, "MELOTRIX",    detail::Window, 8.25, true,  true,  false, {"Tip bar"}},
    {{10, 4, 86, 15},    "",            detail::Blue,   9.75, true,  false, false, {nullptr, &Tips::VersionTip}},
    {{432, 18, 42, 10},  "",            detail::Grey,   6.75, true,  false, false, {"Tempo"}},
    {{432, 29, 24, 13},  "120",         detail::White,  6,    false, true,  true,  {"Tempo"}},
    {{432, 46, 42, 10},  "",            detail::Grey,   6.75, false, false, false, {"Time"}},
}};
// clang-format on

} // namespace StatusLabels
