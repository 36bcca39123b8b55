/*
 * Puts fuzz inputs in one temporary folder per process, held by a static object that both
 * functions reach through Folder().
 */
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

QString Folder() {
    static QTemporaryDir folder(QDir::tempPath() + "/melotrix-fuzz-XXXXXX");
    return folder.path();
}

QString WriteInput(const std::uint8_t* data, std::size_t size, const QString& name) {
    const QString path = QDir(Folder()).filePath(name);
    QFile file(path);
    // Truncating drops the tail of a longer earlier input.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace fuzz
