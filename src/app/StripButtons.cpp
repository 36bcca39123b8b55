#include "StripButtons.h"

#include "frmMain.h"

namespace {
using GlyphPainter::ButtonFont;
using GlyphPainter::Face;
using M = frmMain;

constexpr ButtonFont Webdings{Face::Webdings, 6.75, false, false};
constexpr ButtonFont SmallArrow{Face::Webdings, 5.25, true, true}; // right-aligned
constexpr ButtonFont Words{Face::Arial, 6.75, false, false};
constexpr ButtonFont Beats{Face::Arial, 9, true, false};
constexpr ButtonFont Mediascape{Face::Mediascape, 8.25, false, false};
constexpr ButtonFont Wingdings{Face::Wingdings, 8.25, false, false};

// A tip built from the state each time it is shown.
constexpr Tip Built(QString (*text)(const TipState&)) {
    return {nullptr, text};
}
} // namespace

// A button's hover and press frames reach one pixel to its left and top and two to its
// right and bottom; those frames lie on the black wells of the skin.
// clang-format off
constinit const std::array<StripButtonRow, StripButton::Count> StripButtons::Rows{{
    // place, caption, face, tip, acts in jukebox mode, command of the release, of a press
    {{166, 59, 12, 10},  "3",       Webdings,   {"Prev device"},               false, &M::PrevDeviceCommand,    nullptr},
    {{182, 59, 12, 10},  "4",       Webdings,   {"Next device"},               false, &M::NextDeviceCommand,    nullptr},
    {{218, 59, 12, 10},  "3",       Webdings,   {"Prev channel"},              false, &M::PrevChannelCommand,   nullptr},
    {{234, 59, 12, 10},  "4",       Webdings,   {"Next channel"},              false, &M::NextChannelCommand,   nullptr},
    {{270, 59, 12, 10},  "3",       Webdings,   {"Octave down"},               false, &M::OctaveDownCommand,    nullptr},
    {{286, 59, 12, 10},  "4",       Webdings,   {"Octave up"},                 false, &M::OctaveUpCommand,      nullptr},
    {{322, 59, 12, 10},  "3",       Webdings,   {"Speaker left"},              false, &M::SpeakerLeftCommand,   nullptr},
    {{338, 59, 12, 10},  "<",       Webdings,   {"Speaker center"},            false, &M::SpeakerCenterCommand, nullptr},
    {{354, 59, 12, 10},  "4",       Webdings,   {"Speaker right"},             false, &M::SpeakerRightCommand,  nullptr},
    {{463, 3, 11, 10},   "r",       Webdings,   {"Close"},                     true,  &M::CloseMainWindow,      nullptr},
    {{448, 3, 11, 10},   "2",       Webdings,   Built(Tips::OnTopTip),         true,  &M::OnTopCommand,         nullptr},
    {{433, 3, 11, 10},   "0",       Webdings,   {"Icon"},                      true,  &M::IconCommand,          nullptr},
    {{11, 34, 40, 11},   "Digital", Words,      {"Key style change"},          false, &M::KeyStyleCommand,      nullptr},
    {{56, 34, 40, 11},   "Stop",    Words,      Built(Tips::KeyUseTip),        false, &M::KeyPlayCommand,       nullptr},
    {{460, 29, 12, 5},   "5",       SmallArrow, {"Tempo up"},                  false, &M::TempoUpCommand,       &M::TempoUpPress},
    {{460, 37, 12, 5},   "6",       SmallArrow, {"Tempo down"},                false, &M::TempoDownCommand,     &M::TempoDownPress},
    {{433, 58, 14, 11},  "=",       Webdings,   {"Tempo"},                     false, &M::TempoCommand,         nullptr},
    {{452, 57, 21, 13},  "4",       Beats,      {"Time"},                      false, &M::TimeCommand,          &M::PauseMetronomePress},

    // The jukebox's transport: play, pause, stop and the file and position steps act on a
    // loaded jukebox; open acts always.
    {{12, 112, 16, 13},  "A",       Mediascape, {"Play"},                      true,  &M::PlayCommand,          nullptr},
    {{32, 112, 16, 13},  "B",       Mediascape, {"Pause"},                     true,  &M::PauseCommand,         nullptr},
    {{52, 112, 16, 13},  "C",       Mediascape, {"Stop"},                      true,  &M::StopCommand,          nullptr},
    {{72, 112, 16, 13},  "G",       Mediascape, {"Prev file"},                 true,  &M::PrevFileCommand,      nullptr},
    {{92, 112, 16, 13},  "I",       Mediascape, {"Rewind"},                    true,  &M::RewindCommand,        &M::RewindPress},
    {{112, 112, 16, 13}, "H",       Mediascape, {"Forward"},                   true,  &M::ForwardCommand,       &M::ForwardPress},
    {{132, 112, 16, 13}, "F",       Mediascape, {"Next file"},                 true,  &M::NextFileCommand,      nullptr},
    {{12, 129, 16, 13},  "1",       Wingdings,  {"Open"},                      true,  &M::OpenCommand,          nullptr},

    // The jukebox's modes, which act whether a file is loaded or not.
    {{92, 130, 16, 11},  "AT",      Words,      Built(Tips::AutoplayTip),      true,  &M::AutoPlayCommand,      nullptr},
    {{112, 130, 16, 11}, "RP",      Words,      Built(Tips::RepeatTip),        true,  &M::RepeatCommand,        nullptr},
    {{132, 130, 16, 11}, "RD",      Words,      Built(Tips::RandomPlayTip),    true,  &M::RandomPlayCommand,    nullptr},
}};
// clang-format on
