/*
 * Hands existing files to the desktop's opener and looks for the readme, first beside the program
 * and then in the data folder.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifndef MELOTRIX_DATADIR_FROM_BINDIR
// A build may define its own path. It must be a string literal, since ReadmePath joins it to the
// file name at compile time.
#define MELOTRIX_DATADIR_FROM_BINDIR "../share/melotrix"
#endif

namespace platform::Desktop {

bool OpenDocument(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString ReadmePath(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("Readme.txt"));
    if (QFileInfo(beside).isFile()) return beside;
    // Relative to the program, so an installed tree still finds it after being moved.
    const QString installed = QDir::cleanPath(
        folder.filePath(QStringLiteral(MELOTRIX_DATADIR_FROM_BINDIR "/Readme.txt")));
    if (QFileInfo(installed).isFile()) return installed;
    return beside;
}

} // namespace platform::Desktop
