#pragma once
// The main window's settings as the settings file keeps them: the shell's own (ShellSettings)
// and the window's place and the jukebox's modes.

#include "ShellState.h"

#include <QPointF>
#include <cstdint>

struct MainSettings : ShellSettings {
    QPointF Position;             // the window's top-left corner in screen pixels
    bool JukeboxAutoplay = false; // the jukebox control's Autoplay
    bool JukeboxRepeat = false;   // the jukebox control's Repeat
    bool JukeboxRandom = false;
};
