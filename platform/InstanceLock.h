#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace hl {

// A per-user lock that at most one process holds at a time. The kernel releases it when
// the holder ends, also after a crash, so a stale lock never blocks a new start.
class InstanceLock {
public:
    enum class Outcome {
        Acquired,      // this object holds the lock
        HeldElsewhere, // another process holds it
        Unavailable,   // no lock could be had at all: error() says what failed
    };

    // name: a plain word naming the lock ("Hearthledger", "Error Message"); folder: where the
    // lock file lives, the private runtime folder unless a test names another.
    explicit InstanceLock(const QString& name, const QString& folder = QString());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome tryAcquire();
    void release();
    // While the lock is held: runs call each time another start calls the holder. Logged when
    // no one can call.
    void answerCalls(std::function<void()> call);
    // After HeldElsewhere: tells the holder that the program was started again. False when
    // the holder cannot be reached.
    bool callHolder() const;
    bool held() const { return fd_ >= 0; }
    // After Unavailable: the path and the reason, for the user.
    QString error() const { return error_; }

    // The private per-user folder for the program's runtime files: made with its parents
    // when missing, and it must be a folder of this user with mode 0700. When it is not (or
    // cannot be made), *error says why; the path is returned all the same.
    static QString runtimeFolder(QString* error = nullptr);

private:
    QString folder_;
    QString path_;
    // Where the holder answers calls; in the private folder, so only this user can call.
    QString socketPath_;
    QString error_;
    int fd_ = -1;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace hl
