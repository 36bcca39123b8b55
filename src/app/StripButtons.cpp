#include "StripButtons.h"

#include "JukeboxCommands.h"
#include "StripCommands.h"
#include "WindowCommands.h"
#include "frmMain.h"

namespace {
using GlyphPainter::ButtonFont;
using GlyphPainter::Face;
using J = JukeboxCommands;
using S = StripCommands;
using W = WindowCommands;

// A row's command in the part of the window it belongs to.
template <auto Command> void Strip(frmMain& window) {
    (window.strip().*Command)();
}
template <auto Command> void Jukebox(frmMain& window) {
    (window.jukeboxCommands().*Command)();
}
template <auto Command> void Window(frmMain& window) {
    (window.windowCommands().*Command)();
}
void Close(frmMain& window) {
    window.CloseMainWindow();
}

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
    {{166, 59, 12, 10},  "3",       Webdings,   {"Prev device"},               false, &Strip<&S::PrevDeviceCommand>,       nullptr},
    {{182, 59, 12, 10},  "4",       Webdings,   {"Next device"},               false, &Strip<&S::NextDeviceCommand>,       nullptr},
    {{218, 59, 12, 10},  "3",       Webdings,   {"Prev channel"},              false, &Strip<&S::PrevChannelCommand>,      nullptr},
    {{234, 59, 12, 10},  "4",       Webdings,   {"Next channel"},              false, &Strip<&S::NextChannelCommand>,      nullptr},
    {{270, 59, 12, 10},  "3",       Webdings,   {"Octave down"},               false, &Strip<&S::OctaveDownCommand>,       nullptr},
    {{286, 59, 12, 10},  "4",       Webdings,   {"Octave up"},                 false, &Strip<&S::OctaveUpCommand>,         nullptr},
    {{322, 59, 12, 10},  "3",       Webdings,   {"Speaker left"},              false, &Strip<&S::SpeakerLeftCommand>,      nullptr},
    {{338, 59, 12, 10},  "<",       Webdings,   {"Speaker center"},            false, &Strip<&S::SpeakerCenterCommand>,    nullptr},
    {{354, 59, 12, 10},  "4",       Webdings,   {"Speaker right"},             false, &Strip<&S::SpeakerRightCommand>,     nullptr},
    {{463, 3, 11, 10},   "r",       Webdings,   {"Close"},                     true,  &Close,                             nullptr},
    {{448, 3, 11, 10},   "2",       Webdings,   Built(Tips::OnTopTip),         true,  &Window<&W::OnTopCommand>,          nullptr},
    {{433, 3, 11, 10},   "0",       Webdings,   {"Icon"},                      true,  &Window<&W::IconCommand>,           nullptr},
    {{11, 34, 40, 11},   "Digital", Words,      {"Key style change"},          false, &Strip<&S::KeyStyleCommand>,         nullptr},
    {{56, 34, 40, 11},   "Stop",    Words,      Built(Tips::KeyUseTip),        false, &Strip<&S::KeyPlayCommand>,          nullptr},
    {{460, 29, 12, 5},   "5",       SmallArrow, {"Tempo up"},                  false, &Strip<&S::TempoUpCommand>,          &Strip<&S::TempoUpPress>},
    {{460, 37, 12, 5},   "6",       SmallArrow, {"Tempo down"},                false, &Strip<&S::TempoDownCommand>,        &Strip<&S::TempoDownPress>},
    {{433, 58, 14, 11},  "=",       Webdings,   {"Tempo"},                     false, &Strip<&S::TempoCommand>,            nullptr},
    {{452, 57, 21, 13},  "4",       Beats,      {"Time"},                      false, &Strip<&S::TimeCommand>,             &Strip<&S::PauseMetronomePress>},

    // The jukebox's transport: play, pause, stop and the file and position steps act on a
    // loaded jukebox; open acts always.
    {{12, 112, 16, 13},  "A",       Mediascape, {"Play"},                      true,  &Jukebox<&J::PlayCommand>,          nullptr},
    {{32, 112, 16, 13},  "B",       Mediascape, {"Pause"},                     true,  &Jukebox<&J::PauseCommand>,         nullptr},
    {{52, 112, 16, 13},  "C",       Mediascape, {"Stop"},                      true,  &Jukebox<&J::StopCommand>,          nullptr},
    {{72, 112, 16, 13},  "G",       Mediascape, {"Prev file"},                 true,  &Jukebox<&J::PrevFileCommand>,      nullptr},
    {{92, 112, 16, 13},  "I",       Mediascape, {"Rewind"},                    true,  &Jukebox<&J::RewindCommand>,        &Jukebox<&J::RewindPress>},
    {{112, 112, 16, 13}, "H",       Mediascape, {"Forward"},                   true,  &Jukebox<&J::ForwardCommand>,       &Jukebox<&J::ForwardPress>},
    {{132, 112, 16, 13}, "F",       Mediascape, {"Next file"},                 true,  &Jukebox<&J::NextFileCommand>,      nullptr},
    {{12, 129, 16, 13},  "1",       Wingdings,  {"Open"},                      true,  &Jukebox<&J::OpenCommand>,          nullptr},

    // The jukebox's modes, which act whether a file is loaded or not.
    {{92, 130, 16, 11},  "AT",      Words,      Built(Tips::AutoplayTip),      true,  &Jukebox<&J::AutoPlayCommand>,      nullptr},
    {{112, 130, 16, 11}, "RP",      Words,      Built(Tips::RepeatTip),        true,  &Jukebox<&J::RepeatCommand>,        nullptr},
    {{132, 130, 16, 11}, "RD",      Words,      Built(Tips::RandomPlayTip),    true,  &Jukebox<&J::RandomPlayCommand>,    nullptr},
}};
// clang-format on
