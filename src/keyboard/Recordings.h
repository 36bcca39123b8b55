#pragma once
// Where the keyboard's recordings go and how each is written: a file named by its start time
// in the user's music folder, written whole or not at all.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Recordings {

// $XDG_MUSIC_DIR/Melotrix. Without that variable, the music folder that
// ~/.config/user-dirs.dirs names (the file xdg-user-dir reads), else ~/Music.
QString Folder();

// "2027-01-02 18-30-05.mid" for a recording started then.
QString FileName(const QDateTime& started);

struct Saved {
    QString path;  // the file written
    QString error; // why nothing was written, for the user
    QString brief; // the same in two words for the tip bar ("disk full"), when there are two
    bool ok() const { return error.isEmpty(); }
};

// Free space below which a recording may not fit (a long take is some tens of kilobytes).
inline constexpr qint64 ShortSpace = 1024 * 1024;

// The disk that folder is on (or would be made on) has less than ShortSpace free.
bool SpaceIsShort(const QString& folder);

// Writes the bytes into folder (made when missing) through a temporary file renamed into
// place, each write, the flush and the file's sync checked before the rename, so a kill or a
// full disk never leaves half a file under the recording's name. An earlier recording of the same
// second is kept: the new one gets " (2)", " (3)"... after its name.
Saved Save(const QString& folder, const QDateTime& started, const QByteArray& bytes);

} // namespace Recordings
