#pragma once
// Virtual-key codes for the physical keys of the computer keyboard. The keyboard instrument and
// the main window's command keys compare Windows virtual-key codes; here a key event's native scan
// code (XKB keycode) becomes the code the same physical key has on a US keyboard, so users of
// other layouts (AZERTY, QWERTZ, Korean) play by position, not by the printed character.

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace platform::KeyCodes {

// Virtual-key codes used by the program (the Windows values).
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_HANGUL = 0x15;
constexpr int VK_HANJA = 0x19;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21; // Page Up
constexpr int VK_NEXT = 0x22;  // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// Digits '0'..'9' are 0x30..0x39 and letters 'A'..'Z' are 0x41..0x5A.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60; // VK_NUMPAD1..9 follow
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = VK_F1 + 1;
constexpr int VK_F3 = VK_F1 + 2;
constexpr int VK_F4 = VK_F1 + 3;
constexpr int VK_F5 = VK_F1 + 4;
constexpr int VK_F6 = VK_F1 + 5;
constexpr int VK_F7 = VK_F1 + 6;
constexpr int VK_F8 = VK_F1 + 7;
constexpr int VK_F9 = VK_F1 + 8;
constexpr int VK_F10 = VK_F1 + 9;
constexpr int VK_F11 = VK_F1 + 10;
constexpr int VK_F12 = VK_F1 + 11;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_3 = 0xC0;      // `~
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;    // the extra key beside left Shift on ISO keyboards

// Shift-state bits of a key event: 1 Shift, 2 Ctrl, 4 Alt.
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// The virtual-key code of an XKB keycode (evdev code + 8, what QKeyEvent::nativeScanCode() gives
// on xcb and Wayland). The keypad's digit and decimal keys give VK_NUMPAD0..9 and VK_DECIMAL
// when numLock is true and the navigation codes (VK_INSERT, VK_END, VK_DOWN, ... VK_HOME, VK_UP,
// VK_PRIOR, VK_DELETE; VK_CLEAR for 5) when it is false. 0 for keys without a code.
int FromScanCode(quint32 scanCode, bool numLock);

// Second choice, for platforms whose events carry no XKB keycode (offscreen, tests): the code
// guessed from the Qt key, read as the character a US keyboard prints on it, with
// Qt::KeypadModifier telling the keypad apart. Not positional. 0 for keys without a code.
int FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// True when the running platform plugin reports XKB keycodes as native scan codes.
bool PlatformGivesXkbScanCodes();

// The virtual-key code of a key event: from its scan code when the platform gives XKB keycodes
// (Num Lock read from the key the event reports: a keypad digit means Num Lock on), else from its
// Qt key.
int FromKeyEvent(const QKeyEvent& event, bool xkbScanCodes = PlatformGivesXkbScanCodes());

// The shift state (ShiftMask | CtrlMask | AltMask) as it stands once the key event has happened:
// a Shift, Ctrl or Alt key going down counts itself, one going up does not, whatever the toolkit
// reports for the modifier keys themselves. AltGr held counts as Ctrl+Alt.
int ShiftState(Qt::KeyboardModifiers modifiers, int virtualKey, bool keyDown);

} // namespace platform::KeyCodes
