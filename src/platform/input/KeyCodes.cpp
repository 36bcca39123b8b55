/*
 * Turns Qt key events into Windows-style virtual key codes and a Shift, Ctrl and Alt mask.
 * FromKeyEvent picks one of two ways: by the key's physical position through FromScanCode, which
 * does not depend on the keyboard layout, or by the character Qt reports through FromQtKey, which
 * assumes a US layout. Both search constant tables and return 0 for a key they do not know.
 * ShiftState is separate and corrects the modifiers for the key that is itself being pressed or
 * released.
 */
#include "KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <linux/input-event-codes.h>

namespace platform::KeyCodes {
namespace {

// XKB keycodes are evdev codes shifted by 8.
constexpr quint32 XkbOffset = 8;

// Pairs a physical key with its code. Left and right Shift, Ctrl and Alt share one code each, as
// do the two Enter keys, so the side is lost in the result.
struct ScanEntry {
    int evdev;
    int code;
};

// Keys whose code does not depend on Num Lock, by evdev code.
constexpr ScanEntry FixedKeys[] = {
    {KEY_ESC, VK_ESCAPE},
    {KEY_1, '1'},
    {KEY_2, '2'},
    {KEY_3, '3'},
    {KEY_4, '4'},
    {KEY_5, '5'},
    {KEY_6, '6'},
    {KEY_7, '7'},
    {KEY_8, '8'},
    {KEY_9, '9'},
    {KEY_0, '0'},
    {KEY_MINUS, VK_OEM_MINUS},
    {KEY_EQUAL, VK_OEM_PLUS},
    {KEY_BACKSPACE, VK_BACK},
    {KEY_TAB, VK_TAB},
    {KEY_Q, 'Q'},
    {KEY_W, 'W'},
    {KEY_E, 'E'},
    {KEY_R, 'R'},
    {KEY_T, 'T'},
    {KEY_Y, 'Y'},
    {KEY_U, 'U'},
    {KEY_I, 'I'},
    {KEY_O, 'O'},
    {KEY_P, 'P'},
    {KEY_LEFTBRACE, VK_OEM_4},
    {KEY_RIGHTBRACE, VK_OEM_6},
    {KEY_ENTER, VK_RETURN},
    {KEY_LEFTCTRL, VK_CONTROL},
    {KEY_A, 'A'},
    {KEY_S, 'S'},
    {KEY_D, 'D'},
    {KEY_F, 'F'},
    {KEY_G, 'G'},
    {KEY_H, 'H'},
    {KEY_J, 'J'},
    {KEY_K, 'K'},
    {KEY_L, 'L'},
    {KEY_SEMICOLON, VK_OEM_1},
    {KEY_APOSTROPHE, VK_OEM_7},
    {KEY_GRAVE, VK_OEM_3},
    {KEY_LEFTSHIFT, VK_SHIFT},
    {KEY_BACKSLASH, VK_OEM_5},
    {KEY_Z, 'Z'},
    {KEY_X, 'X'},
    {KEY_C, 'C'},
    {KEY_V, 'V'},
    {KEY_B, 'B'},
    {KEY_N, 'N'},
    {KEY_M, 'M'},
    {KEY_COMMA, VK_OEM_COMMA},
    {KEY_DOT, VK_OEM_PERIOD},
    {KEY_SLASH, VK_OEM_2},
    {KEY_RIGHTSHIFT, VK_SHIFT},
    {KEY_KPASTERISK, VK_MULTIPLY},
    {KEY_LEFTALT, VK_MENU},
    {KEY_SPACE, VK_SPACE},
    {KEY_CAPSLOCK, VK_CAPITAL},
    {KEY_F1, VK_F1},
    {KEY_F2, VK_F2},
    {KEY_F3, VK_F3},
    {KEY_F4, VK_F4},
    {KEY_F5, VK_F5},
    {KEY_F6, VK_F6},
    {KEY_F7, VK_F7},
    {KEY_F8, VK_F8},
    {KEY_F9, VK_F9},
    {KEY_F10, VK_F10},
    {KEY_NUMLOCK, VK_NUMLOCK},
    {KEY_SCROLLLOCK, VK_SCROLL},
    {KEY_KPMINUS, VK_SUBTRACT},
    {KEY_KPPLUS, VK_ADD},
    {KEY_102ND, VK_OEM_102},
    {KEY_F11, VK_F11},
    {KEY_F12, VK_F12},
    {KEY_KPENTER, VK_RETURN},
    {KEY_RIGHTCTRL, VK_CONTROL},
    {KEY_KPSLASH, VK_DIVIDE},
    {KEY_SYSRQ, VK_SNAPSHOT},
    {KEY_RIGHTALT, VK_MENU},
    {KEY_HOME, VK_HOME},
    {KEY_UP, VK_UP},
    {KEY_PAGEUP, VK_PRIOR},
    {KEY_LEFT, VK_LEFT},
    {KEY_RIGHT, VK_RIGHT},
    {KEY_END, VK_END},
    {KEY_DOWN, VK_DOWN},
    {KEY_PAGEDOWN, VK_NEXT},
    {KEY_INSERT, VK_INSERT},
    {KEY_DELETE, VK_DELETE},
    {KEY_PAUSE, VK_PAUSE},
    {KEY_HANGEUL, VK_HANGUL},
    {KEY_HANJA, VK_HANJA},
    {KEY_LEFTMETA, VK_LWIN},
    {KEY_RIGHTMETA, VK_RWIN},
    {KEY_COMPOSE, VK_APPS},
};

// One physical keypad key with its two meanings; FromScanCode chooses between them by the Num Lock
// state it is given.
struct KeypadEntry {
    int evdev;
    int numLockOn;
    int numLockOff;
};

// Keypad keys that turn into the editing keys while Num Lock is off.
constexpr KeypadEntry KeypadKeys[] = {
    {KEY_KP0, VK_NUMPAD0, VK_INSERT},    {KEY_KP1, VK_NUMPAD0 + 1, VK_END},
    {KEY_KP2, VK_NUMPAD0 + 2, VK_DOWN},  {KEY_KP3, VK_NUMPAD0 + 3, VK_NEXT},
    {KEY_KP4, VK_NUMPAD0 + 4, VK_LEFT},  {KEY_KP5, VK_NUMPAD0 + 5, VK_CLEAR},
    {KEY_KP6, VK_NUMPAD0 + 6, VK_RIGHT}, {KEY_KP7, VK_NUMPAD7, VK_HOME},
    {KEY_KP8, VK_NUMPAD8, VK_UP},        {KEY_KP9, VK_NUMPAD9, VK_PRIOR},
    {KEY_KPDOT, VK_DECIMAL, VK_DELETE},
};

// Pairs a Qt key with a code. Several Qt keys may share one, since Qt names the character: the
// semicolon and the colon are the same key on a US keyboard.
struct QtEntry {
    int qtKey;
    int code;
};

// Characters and keys a US keyboard prints on its main block, shifted and unshifted.
constexpr QtEntry QtMainKeys[] = {
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Hangul, VK_HANGUL},
    {Qt::Key_Hangul_Hanja, VK_HANJA},
};

// The keypad's own characters; its navigation keys are read as in the main table.
constexpr QtEntry QtKeypadKeys[] = {
    {Qt::Key_Slash, VK_DIVIDE}, {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Plus, VK_ADD},     {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Enter, VK_RETURN},
};

// Takes either Qt table, whatever its length. The first match wins, and 0 can stand for not found
// because no entry has the code 0.
template <typename Table> int Lookup(const Table& table, int qtKey) {
    for (const QtEntry& entry : table)
        if (entry.qtKey == qtKey) return entry.code;
    return 0;
}

// Tells from what Qt made of a keypad key whether Num Lock was in effect: a digit or a decimal
// separator means on, a navigation key means off. It is also true for the main block's digits,
// which does no harm because FromScanCode uses the flag for keypad keys alone.
bool IsKeypadDigitKey(int qtKey) {
    return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Period ||
           qtKey == Qt::Key_Comma;
}

} // namespace

// For example, scan code 87 is evdev code 79, KEY_KP1, and gives VK_NUMPAD0 + 1 with numLock or
// VK_END without it. Scan code 24 is evdev code 16, KEY_Q, and gives 'Q' whatever letter the
// layout puts there.
int FromScanCode(quint32 scanCode, bool numLock) {
    // The subtraction below is unsigned and would wrap round for these values.
    if (scanCode < XkbOffset) return 0;
    const int evdev = static_cast<int>(scanCode - XkbOffset);
    for (const KeypadEntry& entry : KeypadKeys)
        if (entry.evdev == evdev) return numLock ? entry.numLockOn : entry.numLockOff;
    for (const ScanEntry& entry : FixedKeys)
        if (entry.evdev == evdev) return entry.code;
    return 0;
}

// Works from the character, so the order of the steps matters: a keypad key must be tried as such
// first, or its 5 would come out as the main block's '5'.
int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
        // No match is not the end: a keypad Home, for instance, goes on to the main table and
        // gives VK_HOME.
        if (const int code = Lookup(QtKeypadKeys, qtKey)) return code;
    }
    // Letters, digits and F1 to F12 are consecutive in both numberings, so an offset replaces
    // table entries: Key_C is 2 after Key_A and gives 'A' + 2, which is 'C'. Qt uses the same key
    // for upper and lower case.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    return Lookup(QtMainKeys, qtKey);
}

// FromScanCode's tables hold only for XKB keycodes. The prefix test takes in Qt's Wayland platform
// variants, such as wayland-egl.
bool PlatformGivesXkbScanCodes() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

// A scan code that FromScanCode does not know gives 0 and is not tried again by character. Only a
// scan code of 0, as in an event made by the program itself, or a platform without XKB codes leads
// to FromQtKey.
int FromKeyEvent(const QKeyEvent& event, bool xkbScanCodes) {
    if (xkbScanCodes && event.nativeScanCode() != 0)
        return FromScanCode(event.nativeScanCode(), IsKeypadDigitKey(event.key()));
    return FromQtKey(event.key(), event.modifiers());
}

// Gives the state as it stands after the event, whether or not Qt's modifiers already count the
// key that caused it. With Ctrl held, releasing Shift gives CtrlMask alone, even if Qt still
// reports Shift; pressing Shift gives both masks.
int ShiftState(Qt::KeyboardModifiers modifiers, int virtualKey, bool keyDown) {
    int state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) state |= ShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) state |= CtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) state |= AltMask;
    // AltGr (the third-level shift of most European layouts) reaches Qt as the group switch;
    // it counts as Ctrl+Alt, so AltGr with a note key plays nothing, as on a US layout.
    if (modifiers.testFlag(Qt::GroupSwitchModifier)) state |= CtrlMask | AltMask;
    // The mask bit of the event's own key; it stays 0 for a key that is no modifier, and the last
    // line then returns the state unchanged.
    int own = 0;
    if (virtualKey == VK_SHIFT) own = ShiftMask;
    if (virtualKey == VK_CONTROL) own = CtrlMask;
    if (virtualKey == VK_MENU) own = AltMask;
    return keyDown ? (state | own) : (state & ~own);
}

} // namespace platform::KeyCodes
