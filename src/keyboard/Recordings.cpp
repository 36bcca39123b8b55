#include "Recordings.h"

#include "platform/settings/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Recordings {

namespace {

// The nearest folder that exists on the way to folder: where a file made there would go.
QString ExistingFolder(const QString& folder) {
    QString path = QDir(folder).absolutePath();
    while (!QFileInfo(path).isDir() && !QDir(path).isRoot())
        path = QFileInfo(path).absolutePath();
    return path;
}

// Every step of the write is checked: Qt buffers the writes, so a full disk shows only at the
// flush, and a commit after a failed flush may still rename.
QString WriteWhole(QSaveFile& file, const QByteArray& bytes) {
    // No fallback to writing in place: a file is either whole or not there.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (::fsync(file.handle()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace

QString Folder() {
    QString music = qEnvironmentVariable("XDG_MUSIC_DIR");
    // A relative value means nothing to the desktop's folders either: it is passed over.
    if (music.isEmpty() || QDir::isRelativePath(music))
        music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty()) music = QDir::homePath() + "/Music";
    return QDir(music).filePath("Melotrix");
}

QString FileName(const QDateTime& started) {
    return started.toString("yyyy-MM-dd HH-mm-ss") + ".mid";
}

bool SpaceIsShort(const QString& folder) {
    const QStorageInfo disk(ExistingFolder(folder));
    return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < ShortSpace;
}

Saved Save(const QString& folder, const QDateTime& started, const QByteArray& bytes) {
    if (!QDir().mkpath(folder)) return {{}, "the folder " + folder + " cannot be made", {}};
    const QDir dir(folder);
    const QString base = started.toString("yyyy-MM-dd HH-mm-ss");
    QString path = dir.filePath(FileName(started));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QString("%1 (%2).mid").arg(base).arg(n));
    QSaveFile file(path);
    const QString why = WriteWhole(file, bytes);
    if (!why.isEmpty()) {
        // The temporary file is gone with the failed save; the disk may have filled on the way.
        const QStorageInfo disk(dir.absolutePath());
        const bool full = disk.isValid() && disk.bytesAvailable() < bytes.size() + 4096;
        return {{}, path + " cannot be written: " + why, full ? "disk full" : QString()};
    }
    // The folder's entry for the new name reaches the disk too, not only the file's bytes. The
    // file is whole and named by then, so a failure here does not unsay the save.
    platform::ProfileFile::SyncFolder(dir.absolutePath());
    return {path, {}, {}};
}

} // namespace Recordings
