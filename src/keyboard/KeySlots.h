#pragma once
// The computer-keyboard piano: the 57 key slots, their default key indexes, the two layouts
// (Backspace and backslash swapped), the refusal of the top keys at "2 UP", the key-down and
// key-up decisions and the note number of a key.

#include <QString>
#include <array>
#include <cstdint>

namespace KeySlots {

constexpr int SlotCount = 57;
constexpr int NoKey = -1;
constexpr int KeyCount = 49;
constexpr int TopKey = KeyCount - 1; // the rightmost C, key 48

// One entry per slot: the key index the slot plays. Same shape as KeyboardState::KeyTable.
using KeyTable = std::array<std::int16_t, SlotCount>;

// The slot's fixed name, "KeyA" ... "KeyNm9"; empty outside 0..56.
QString SlotName(int slot);

// The default key index of a slot (-1 for the keys where a piano has no black key); 0 for any
// slot number outside 0..56.
int DefaultSlotKey(int slot);

// Every slot gets its default key index.
void ResetKeyTable(KeyTable& table);
KeyTable DefaultKeyTable();

// The slot read by a virtual-key code in the layout `keyLayout` (0: Backspace reads slot 45 and
// backslash slot 46; 1: the other way round). -1 for codes without a slot, and for Backspace and
// backslash when the layout is neither 0 nor 1.
int SlotOfKeyCode(int keyCode, int keyLayout);

// The virtual-key code that reads a slot in a layout; 0 when none does.
int KeyCodeOfSlot(int slot, int keyLayout);

// KeyCodeToKey: the key index a virtual-key code plays, -1 for none.
int KeyCodeToKey(int keyCode, int keyLayout, const KeyTable& table);

// MIDI note of key index `key` at octave base note `baseNote`: baseNote + key - 12, computed in
// 16-bit signed arithmetic (key -1 gives baseNote - 13).
int NoteOfKey(int key, int baseNote);

// The octave step whose top six keys (43..48) are disabled and whose computer keys are refused.
inline const QString TopOctaveName = QStringLiteral("2 UP");
constexpr int FirstTopOctaveDisabledKey = 43;

// Keys 43..48 are disabled (on screen and on the computer keyboard) at "2 UP".
bool IsKeyDisabled(int key, const QString& octaveName);

// The computer keys refused at "2 UP": Page Up, Page Down, keypad 7, 8, 9 and /. The list is by
// key code, not by what the codes play.
bool IsRefusedAtTopOctave(int keyCode);

enum class KeyDownAction {
    Nothing, // a modifier is held
    Beep,    // refused at "2 UP"; nothing is sent
    Press,   // KeyNoteOn(key) (nothing when key is -1), then SendKeyPressure(pressureKey)
};

struct KeyDownStep {
    KeyDownAction action = KeyDownAction::Nothing;
    int key = NoKey;
    int pressureKey = NoKey;
    bool operator==(const KeyDownStep&) const = default;
};

// What a key-down event does. `shift` is the shift state (1 Shift, 2 Ctrl, 4 Alt). Outside
// "2 UP" the key pressure message always goes to the top key, 48, whatever key was pressed; at
// "2 UP" it goes to the pressed key's index, also when that is -1.
KeyDownStep KeyDown(int keyCode, int shift, const QString& octaveName, int keyLayout,
                    const KeyTable& table);

// The key index a key-up event releases with KeyNoteOff, -1 for none (a modifier held, or a code
// that plays nothing). Keys refused at "2 UP" are still released.
int KeyUp(int keyCode, int shift, int keyLayout, const KeyTable& table);

} // namespace KeySlots
