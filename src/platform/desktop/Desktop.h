#pragma once
// The desktop's own opener for documents (xdg-open behind QDesktopServices), and where the
// program's own documents are.

#include <QString>

namespace platform::Desktop {

// Opens the file with the program the desktop uses for it; false when it is missing or
// nothing opened it. Nothing is reported to the user.
bool OpenDocument(const QString& path);

// The program's Readme.txt: beside the program (a build tree, or a program unpacked into one
// folder), else in the data folder of the prefix the program is installed in
// (bin/../share/melotrix), which a system without documentation folders keeps. The path beside
// the program when neither exists.
QString ReadmePath(const QString& programFolder);

} // namespace platform::Desktop
