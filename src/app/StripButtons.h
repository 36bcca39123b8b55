#pragma once
// StripButtons: the 29 glyph buttons lblButton(0..28) of the control strip, described once.
// Each row holds a button's place on the skin (skin pixels), design caption, face, tip, the
// command its left-button release runs, what a left press does besides the press look, and
// whether it still acts in jukebox mode. The window builds the buttons, the glyph painter
// draws them, the tips name them and the release handler (StripCommands) runs them from this
// table.

#include "GlyphPainter.h"
#include "Tips.h"

#include <QRect>
#include <array>

class frmMain;

namespace StripButton {
// lblButton(i) by its command. 0..17 sit in the upper panel, 18..28 in the jukebox area.
enum Index : int {
    PrevDevice,
    NextDevice,
    PrevChannel,
    NextChannel,
    OctaveDown,
    OctaveUp,
    SpeakerLeft,
    SpeakerCenter,
    SpeakerRight,
    Close,
    OnTop,
    Icon, // minimises the window
    KeyStyle,
    KeyPlay, // whether played notes move the on-screen keys
    TempoUp,
    TempoDown,
    Tempo, // the metronome on and off
    Time,  // beats per bar
    Play,
    Pause,
    Stop,
    PrevFile,
    Rewind,
    Forward,
    NextFile,
    Open,
    AutoPlay,
    Repeat,
    RandomPlay,
    Count
};
} // namespace StripButton

struct StripButtonRow {
    // A command of the window's: one of its parts' (StripCommands, JukeboxCommands,
    // WindowCommands) or its close.
    using Handler = void (*)(frmMain&);

    QRect place;
    const char* caption; // design caption: a character of its symbol face, or a word
    GlyphPainter::ButtonFont font;
    Tip tip;
    bool jukebox;    // acts in jukebox mode; the others are disabled there
    Handler command; // run by the left button's release; none: the release does nothing
    Handler press;   // run by a left press besides the press look; none: nothing more
};

// The table; its rows name the commands of the window's parts.
struct StripButtons {
    static const std::array<StripButtonRow, StripButton::Count> Rows;
};
