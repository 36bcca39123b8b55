#pragma once
// SystemInfo: the desktop's system-information program. There is no registry to name it, so
// it is looked up by well-known program names on PATH, in a fixed order.

#include <QString>
#include <QStringList>

namespace platform::SystemInfo {

// The names tried, best first.
const QStringList& ProgramNames();
// The first of them found in the absolute folders of a PATH value; "" for none. Relative
// entries (".", "") are passed over, so the current folder never chooses the program.
QString FindProgram(const QString& pathValue);
// Starts the program detached, with no arguments and no shell; false when it did not start.
bool Start(const QString& program);

} // namespace platform::SystemInfo
