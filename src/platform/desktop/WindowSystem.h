#pragma once
// WindowSystem: what the window logic asks of the window system beyond Qt's own calls. The
// one place that talks to X11 (through xcb); elsewhere each call answers that it knows
// nothing.

#include <QRect>

#include <optional>

namespace platform::WindowSystem {

// The taskbar notification area (the system tray) in screen pixels, when there is one and
// its window lies on a screen; on X11 the window that owns the _NET_SYSTEM_TRAY_S0
// selection. Nothing under another window system or without a tray.
std::optional<QRect> TrayArea();

// Whether the key of this native scan code (an XKB keycode) is down at the X server now;
// nothing when the window system cannot say. An auto-repeat's release leaves the key down.
std::optional<bool> KeyIsDown(unsigned nativeScanCode);

// Asks the X server to send a held key's auto-repeat as presses alone, without the release
// before each (XKB's detectable auto-repeat, for this program's connection only): half the
// events, and no repeat's release to tell from a real one. True when the server agreed;
// false under another window system or a server without XKB.
bool UseDetectableAutoRepeat();

} // namespace platform::WindowSystem
