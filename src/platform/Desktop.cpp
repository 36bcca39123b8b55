/*
 * Checks a local path, then hands it to Qt's URL opener.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform::Desktop {

bool OpenDocument(const QString& path) {
    // Folders are refused too; links to files pass.
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform::Desktop
