#include "InstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

InstanceLock::InstanceLock(QString folder) : folder_(std::move(folder)) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::OtherInstanceRunning() {
    if (asked_) return other_;
    asked_ = true;
    QString folder = folder_;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath("melotrix.lock"));
    lock_->setStaleLockTime(0); // only a dead owner makes the lock stale
    other_ = !lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError;
    return other_;
}

} // namespace platform
