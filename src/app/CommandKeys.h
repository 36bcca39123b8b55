#pragma once
// The main window's command keys as plain rules: which command a key runs and the
// Shift+digit instrument choice.

#include <cstdint>

namespace CommandKeys {

enum class Command {
    None,
    Close,       // Esc
    Mute,        // Space
    PrevDevice,  // keypad 0
    PrevChannel, // keypad 1
    DownOctave,  // keypad 2
    NextChannel, // keypad 3
    PrevMusical, // keypad 4
    UpOctave,    // keypad 5
    NextMusical, // keypad 6
    NextDevice,  // keypad decimal point
    Readme,      // F1
    KeyStyle,    // Ctrl+K, on key up
    KeyPlay,     // Ctrl+P, on key up
};

// The command of a key going down (virtual-key code, modifiers 1 Shift, 2 Ctrl, 4 Alt).
Command CommandKeyDown(int key, int shift);
// The command of a key going up.
Command CommandKeyUp(int key, int shift);
// The eleven key-down command keys give the keyboard the focus whatever the modifiers.
bool IsCommandKey(int key);
// Keypad 0..6 and the decimal point pause the metronome while held.
bool PausesMetronome(int key);
// A digit of the main block, 0..9.
bool IsMainDigit(int key);

// The instrument a Shift+digit press chooses from the selector's current instrument:
// the same digit again steps by ten (3, 13, 23 ... 123, then 3), 0 stands for 10.
std::int16_t DigitChoice(std::int16_t current, int digit);

} // namespace CommandKeys
