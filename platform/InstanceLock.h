#pragma once

#include <QString>

namespace hl {

// A per-user lock that at most one process holds at a time. The kernel releases it when
// the holder ends, also after a crash, so a stale lock never blocks a new start.
class InstanceLock {
public:
    // name: a plain word naming the lock ("Hearthledger", "Error Message").
    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object holds the lock; false when another process holds it.
    bool tryAcquire();
    void release();
    bool held() const { return fd_ >= 0; }

    // The private per-user folder for the program's runtime files, created with mode 0700.
    static QString runtimeFolder();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace hl
