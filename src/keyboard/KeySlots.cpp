/*
 * Translates computer key codes into piano keys and notes. KeyDown and KeyUp turn the code into a
 * slot and look that slot up in the caller's key table, for which Slots supplies the defaults.
 * Nothing is remembered between calls: layout, table and octave name come in each time, so a press
 * and its release name the same key only if layout and table are unchanged between them.
 */
#include "keyboard/KeySlots.h"

#include "platform/input/KeyCodes.h"

namespace KeySlots {
namespace {

using namespace platform::KeyCodes;

struct Slot {
    const char* name;
    // SlotOfKeyCode and KeyCodeOfSlot do not use this field for Backspace and backslash, whose
    // codes depend on the layout.
    int keyCode; // in layout 0
    int defaultKey;
};

// These two are positions in Slots and must be changed with it if entries are added or moved
// before them.
constexpr int BackspaceSlot = 45;
constexpr int BackslashSlot = 46;

// The bottom row from Z to / plays keys 0..16, the top row from Q to ] keys 17..36, and
// Backspace, backslash, the editing block and part of the keypad keys 37..48. A, F, K, ', 1, 5,
// 8 and = stand where a piano has no black key.
constexpr std::array<Slot, SlotCount> Slots{{
    {"KeyA", 'A', NoKey},       {"KeyZ", 'Z', 0},
    {"KeyS", 'S', 1},           {"KeyX", 'X', 2},
    {"KeyD", 'D', 3},           {"KeyC", 'C', 4},
    {"KeyF", 'F', NoKey},       {"KeyV", 'V', 5},
    {"KeyG", 'G', 6},           {"KeyB", 'B', 7},
    {"KeyH", 'H', 8},           {"KeyN", 'N', 9},
    {"KeyJ", 'J', 10},          {"KeyM", 'M', 11},
    {"KeyK", 'K', NoKey},       {"Key,", VK_OEM_COMMA, 12},
    {"KeyL", 'L', 13},          {"Key.", VK_OEM_PERIOD, 14},
    {"Key;", VK_OEM_1, 15},     {"Key/", VK_OEM_2, 16},
    {"Key'", VK_OEM_7, NoKey},  {"Key1", '1', NoKey},
    {"KeyQ", 'Q', 17},          {"Key2", '2', 18},
    {"KeyW", 'W', 19},          {"Key3", '3', 20},
    {"KeyE", 'E', 21},          {"Key4", '4', 22},
    {"KeyR", 'R', 23},          {"Key5", '5', NoKey},
    {"KeyT", 'T', 24},          {"Key6", '6', 25},
    {"KeyY", 'Y', 26},          {"Key7", '7', 27},
    {"KeyU", 'U', 28},          {"Key8", '8', NoKey},
    {"KeyI", 'I', 29},          {"Key9", '9', 30},
    {"KeyO", 'O', 31},          {"Key0", '0', 32},
    {"KeyP", 'P', 33},          {"Key-", VK_OEM_MINUS, 34},
    {"Key[", VK_OEM_4, 35},     {"KeyEq", VK_OEM_PLUS, NoKey},
    {"Key]", VK_OEM_6, 36},     {"KeyBSp", VK_BACK, 37},
    {"Key\\", VK_OEM_5, 38},    {"KeyIns", VK_INSERT, 39},
    {"KeyDel", VK_DELETE, 40},  {"KeyEnd", VK_END, 41},
    {"KeyHom", VK_HOME, 42},    {"KeyPDn", VK_NEXT, 43},
    {"KeyPUp", VK_PRIOR, 44},   {"KeyNm7", VK_NUMPAD7, 45},
    {"KeyNm/", VK_DIVIDE, 46},  {"KeyNm8", VK_NUMPAD8, 47},
    {"KeyNm9", VK_NUMPAD9, 48},
}};

bool ValidSlot(int slot) {
    return slot >= 0 && slot < SlotCount;
}

} // namespace

QString SlotName(int slot) {
    if (!ValidSlot(slot)) return {};
    return QLatin1String(Slots[slot].name);
}

int DefaultSlotKey(int slot) {
    // The 0 for an invalid slot is also a real piano key, that of KeyZ, so the result does not
    // show whether the slot was valid.
    if (!ValidSlot(slot)) return 0;
    return Slots[slot].defaultKey;
}

void ResetKeyTable(KeyTable& table) {
    for (int slot = 0; slot < SlotCount; ++slot)
        table[slot] = static_cast<std::int16_t>(DefaultSlotKey(slot));
}

KeyTable DefaultKeyTable() {
    KeyTable table{};
    ResetKeyTable(table);
    return table;
}

int SlotOfKeyCode(int keyCode, int keyLayout) {
    // Only Backspace and backslash depend on the layout.
    if (keyCode == VK_BACK || keyCode == VK_OEM_5) {
        const bool backspace = keyCode == VK_BACK;
        // The layouts swap the two slots. With the default table, Backspace plays key 37 in layout
        // 0 and key 38 in layout 1.
        if (keyLayout == 0) return backspace ? BackspaceSlot : BackslashSlot;
        if (keyLayout == 1) return backspace ? BackslashSlot : BackspaceSlot;
        // Without this return, an unknown layout would fall through to the search below and be
        // treated like layout 0.
        return -1;
    }
    for (int slot = 0; slot < SlotCount; ++slot)
        if (Slots[slot].keyCode == keyCode) return slot;
    return -1;
}

int KeyCodeOfSlot(int slot, int keyLayout) {
    if (!ValidSlot(slot)) return 0;
    if (slot == BackspaceSlot || slot == BackslashSlot) {
        if (keyLayout != 0 && keyLayout != 1) return 0;
        const bool swapped = keyLayout == 1;
        // The inverse of SlotOfKeyCode: the comparison flips when the layout is swapped. The
        // Backspace slot gives VK_BACK in layout 0 and VK_OEM_5 in layout 1, and the backslash
        // slot the reverse.
        return (slot == BackspaceSlot) != swapped ? VK_BACK : VK_OEM_5;
    }
    return Slots[slot].keyCode;
}

int KeyCodeToKey(int keyCode, int keyLayout, const KeyTable& table) {
    const int slot = SlotOfKeyCode(keyCode, keyLayout);
    // NoKey has two sources: a code without a slot, and a slot whose table entry is NoKey, such as
    // KeyA by default.
    return slot < 0 ? NoKey : table[slot];
}

int NoteOfKey(int key, int baseNote) {
    // The offset of 12 makes key 12 the base note: with 60, key 0 gives 48 and key 48 gives 96.
    // The result is not limited to the MIDI range.
    return static_cast<std::int16_t>(baseNote + key - 12);
}

bool IsKeyDisabled(int key, const QString& octaveName) {
    return octaveName == TopOctaveName && key >= FirstTopOctaveDisabledKey && key <= TopKey;
}

bool IsRefusedAtTopOctave(int keyCode) {
    // These six codes play keys 43 to 48 in the default table. The test goes by code, so they stay
    // refused when the table assigns them other keys.
    switch (keyCode) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_NUMPAD7:
    case VK_NUMPAD8:
    case VK_NUMPAD9:
    case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

KeyDownStep KeyDown(int keyCode, int shift, const QString& octaveName, int keyLayout,
                    const KeyTable& table) {
    if (shift != 0) return {};
    const int key = KeyCodeToKey(keyCode, keyLayout, table);
    // The octave is tested before the refused codes, because those play normally in every other
    // octave.
    if (octaveName != TopOctaveName) return {KeyDownAction::Press, key, TopKey};
    if (IsRefusedAtTopOctave(keyCode)) return {KeyDownAction::Beep, NoKey, NoKey};
    // A code that plays nothing still comes back as Press, with NoKey as its key, so the caller
    // has to check for it.
    return {KeyDownAction::Press, key, key};
}

int KeyUp(int keyCode, int shift, int keyLayout, const KeyTable& table) {
    if (shift != 0) return NoKey;
    // The octave plays no part in a release: at the top octave Page Up only beeps when pressed,
    // yet its release still names key 44 with the default table.
    return KeyCodeToKey(keyCode, keyLayout, table);
}

} // namespace KeySlots
