#pragma once
// The main window's run-wide state shared by its modules. The jukebox's random mode is the
// jukebox's own (modJukebox::JukeboxRandom).

#include <cstdint>

// The part of it that the settings file keeps (MainSettings holds it too, so the two are
// copied as one).
struct ShellSettings {
    bool OnTop = false;
    bool KeyUse = false;
    std::int16_t Tempo = 0;
    std::int16_t Time = 0;
};

struct ShellState : ShellSettings {
    bool TempoOn = false;
    std::int16_t BeatCount = 0;
    bool JukeboxMode = false;
    std::int16_t CurrentMusical = 0;
    bool closedBySignal = false; // the close comes from a signal: it tells on standard error
};
