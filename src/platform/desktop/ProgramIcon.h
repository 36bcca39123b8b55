#pragma once
// The program's icon: the picture of the desktop entry, the window and the About box.

#include <QIcon>
#include <QList>

namespace platform {

// The icon sizes (pixels) the program carries; the icon theme gets the same files.
QList<int> ProgramIconSizes();

// The program icon with one picture per carried size.
QIcon ProgramIcon();

} // namespace platform
