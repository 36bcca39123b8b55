#include "Recordings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Recordings {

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

Saved Save(const QString& folder, const QDateTime& started, const QByteArray& bytes) {
    if (!QDir().mkpath(folder)) return {{}, "the folder " + folder + " cannot be made"};
    const QDir dir(folder);
    const QString base = started.toString("yyyy-MM-dd HH-mm-ss");
    QString path = dir.filePath(FileName(started));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QString("%1 (%2).mid").arg(base).arg(n));
    QSaveFile file(path);
    // No fallback to writing in place: a file is either whole or not there.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {{}, path + " cannot be written: " + file.errorString()};
    return {path, {}};
}

} // namespace Recordings
