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

} // namespace platform::WindowSystem
