/*
 * Translates key codes and modifier masks into commands and instrument numbers, keeping no state
 * and running nothing itself.
 */
#include "CommandKeys.h"
#include "platform/midi/Midi.h"

#include <QString>

namespace CommandKeys {

namespace {
constexpr int Esc = 27, Space = 32, Numpad0 = 96, Decimal = 110, F1 = 112;
constexpr int CtrlOnly = 2;
} // namespace

Command CommandKeyDown(int key, int shift) {
    // Any modifier turns the key-down commands off, so Shift+Space gives None although
    // IsCommandKey still accepts Space.
    if (shift != 0) return Command::None;
    switch (key) {
    case Esc:
        return Command::Close;
    case Space:
        return Command::Mute;
    case Numpad0 + 0:
        return Command::PrevDevice;
    case Numpad0 + 1:
        return Command::PrevChannel;
    case Numpad0 + 2:
        return Command::DownOctave;
    case Numpad0 + 3:
        return Command::NextChannel;
    case Numpad0 + 4:
        return Command::PrevMusical;
    case Numpad0 + 5:
        return Command::UpOctave;
    case Numpad0 + 6:
        return Command::NextMusical;
    case Decimal:
        return Command::NextDevice;
    case F1:
        return Command::Readme;
    default:
        return Command::None;
    }
}

Command CommandKeyUp(int key, int shift) {
    // The mask must be exactly Ctrl: Ctrl+Shift+K arrives as 3 and gives None.
    if (shift != CtrlOnly) return Command::None;
    if (key == 'K') return Command::KeyStyle;
    if (key == 'P') return Command::KeyPlay;
    return Command::None;
}

// This list has to match the cases of CommandKeyDown; a key added there must be added here as
// well.
bool IsCommandKey(int key) {
    return key == Esc || key == Space || (key >= Numpad0 && key <= Numpad0 + 6) || key == Decimal ||
           key == F1;
}

bool PausesMetronome(int key) {
    return (key >= Numpad0 && key <= Numpad0 + 6) || key == Decimal;
}

bool IsMainDigit(int key) {
    return key >= '0' && key <= '9';
}

std::int16_t DigitChoice(std::int16_t current, int digit) {
    const int value = digit == 0 ? 10 : digit;
    int musical;
    // The last decimal digit decides: 13 with 3 gives 23, while 7 with 3 starts again at 3.
    if (QString::number(current).endsWith(QString::number(digit)))
        musical = current + 10;
    else
        musical = value;
    // Past the last program the choice wraps to the plain digit, so 123 with 3 makes 133 and falls
    // back to 3.
    if (musical > Midi::ProgramCount) musical = value;
    return static_cast<std::int16_t>(musical);
}

} // namespace CommandKeys
