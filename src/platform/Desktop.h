#pragma once
// The desktop's own opener for documents (xdg-open behind QDesktopServices).

#include <QString>

namespace platform::Desktop {

// Opens the file with the program the desktop uses for it; false when it is missing or
// nothing opened it. Nothing is reported to the user.
bool OpenDocument(const QString& path);

} // namespace platform::Desktop
