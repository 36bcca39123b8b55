#pragma once
// The main window's settings as the settings file keeps them.

#include <QPointF>
#include <cstdint>

struct MainSettings {
    bool OnTop = false;
    QPointF Position; // the window's top-left corner in screen pixels
    bool KeyUse = false;
    std::int16_t Tempo = 0;
    std::int16_t Time = 0;
    bool JukeboxAutoplay = false; // the jukebox control's Autoplay
    bool JukeboxRepeat = false;   // the jukebox control's Repeat
    bool JukeboxRandom = false;
};
