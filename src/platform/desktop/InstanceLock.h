#pragma once
// InstanceLock: tells whether another running instance of the program came first. The first
// instance holds a lock on a file in the user's runtime folder for as long as it runs; the
// system lets the lock go when its holder ends, however it ends.

#include <QString>

namespace platform {

class InstanceLock {
public:
    // folder: where the lock lives; empty means the user's runtime folder.
    explicit InstanceLock(QString folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance holds the lock. The first call tries to take it; once
    // taken it is kept, so the answer stays the same for the whole run.
    bool otherInstanceRunning();

private:
    QString folder_;
    int fd_ = -1;
    bool asked_ = false;
    bool other_ = false;
};

} // namespace platform
