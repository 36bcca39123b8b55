#include "InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(QString folder) : folder_(std::move(folder)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

// A lock on an open file rather than a lock file with the owner's number in it: nothing is
// written, so nothing waits for the disk while the window opens, and nothing is left stale.
bool InstanceLock::otherInstanceRunning() {
    if (asked_) return other_;
    asked_ = true;
    QString folder = folder_;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath("melotrix.lock"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return false; // no lock to be had: this instance goes on as the only one
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return false;
    other_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    return other_;
}

} // namespace platform
