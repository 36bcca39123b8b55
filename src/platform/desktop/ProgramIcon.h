#pragma once
// The program's icon: the picture of the desktop entry, the window and the About box.

#include <QIcon>
#include <QList>

namespace platform {

// The icon sizes (pixels) the program carries; the icon theme gets the same files.
QList<int> ProgramIconSizes();

// The program icon with one picture per carried size up to `largest` pixels.
QIcon ProgramIcon(int largest = 256);

// The largest picture a window's own icon carries. Each new window sends its whole icon to the
// X server (256 pixels alone are 256 KB), and the window waits while the server takes it in;
// the larger sizes come from the icon theme through the desktop entry.
constexpr int WindowIconLargest = 128;

} // namespace platform
