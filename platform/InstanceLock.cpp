/*
 * Keeps one process per user by taking an flock on a file in a private runtime folder, and lets
 * later starts reach the holder over a local socket beside that file. tryAcquire must succeed
 * before answerCalls, which asserts that the lock is held; a start that gets HeldElsewhere uses
 * callHolder instead. release, which the destructor also runs, stops the socket server before it
 * drops the lock.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hl {

namespace {

// A holder that does not take the call within this time is taken for unreachable.
constexpr int kCallTimeoutMs = 2000;

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes folder (and its parents) when missing; then it must be this user's, mode 0700.
QString checkPrivateFolder(const QString& folder) {
    // The parents are made with default rights; only the last folder is made private and checked.
    const QString parent = QFileInfo(folder).absolutePath();
    std::error_code failure;
    std::filesystem::create_directories(QFile::encodeName(parent).toStdString(), failure);
    if (failure)
        return QStringLiteral("Cannot make the folder \"%1\": %2")
            .arg(parent, QString::fromStdString(failure.message()));
    const QByteArray native = QFile::encodeName(folder);
    // mkdir is tried even when the folder exists, and EEXIST leads on to the checks. An existing
    // folder is therefore never chmodded here: it must already be 0700.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken rights the folder needs.
        if (::chmod(native.constData(), 0700) != 0)
            return QStringLiteral("Cannot set the rights of \"%1\": %2").arg(folder, reason(errno));
    } else if (errno != EEXIST) {
        return QStringLiteral("Cannot make the folder \"%1\": %2").arg(folder, reason(errno));
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link in place of the folder fails the folder
    // test.
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("Cannot read \"%1\": %2").arg(folder, reason(errno));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" is not a folder.").arg(folder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("The folder \"%1\" belongs to another user (user id %2).")
            .arg(folder)
            .arg(st.st_uid);
    // Example: a folder at mode 0755 is reported as "0755", in octal padded to four digits.
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("The folder \"%1\" is not private: its mode is %2, not 0700.")
            .arg(folder)
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

} // namespace

// Falls back to the cache location when the platform has no runtime folder. The path comes back
// even when the checks fail, so a caller must read *error.
QString InstanceLock::runtimeFolder(QString* error) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = QDir(base).filePath(QStringLiteral("hearthledger"));
    const QString problem = checkPrivateFolder(folder);
    if (error)
        *error = problem;
    return folder;
}

// Members are set in declaration order, so path_ already sees folder_. The name "Error Message"
// gives "Error_Message.lock", and chopping ".lock" gives "Error_Message.socket".
InstanceLock::InstanceLock(const QString& name, const QString& folder)
    : folder_(folder.isEmpty() ? runtimeFolder() : folder)
    , path_(QDir(folder_).filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                   QStringLiteral(".lock")))
    , socketPath_(path_.chopped(5) + QStringLiteral(".socket")) {}

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Outcome InstanceLock::tryAcquire() {
    // Calling again while the lock is held changes nothing and keeps the same descriptor.
    if (fd_ >= 0)
        return Outcome::Acquired;
    error_.clear();
    error_ = checkPrivateFolder(folder_);
    if (!error_.isEmpty())
        return Outcome::Unavailable;
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = QStringLiteral("Cannot make the lock file \"%1\": %2").arg(path_, reason(errno));
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        ::close(fd);
        // A lock held by another process is not an error, so error_ stays empty.
        if (failure == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        error_ = QStringLiteral("Cannot lock the file \"%1\": %2").arg(path_, reason(failure));
        return Outcome::Unavailable;
    }
    // The open descriptor is the lock, and it lasts until release closes it.
    fd_ = fd;
    return Outcome::Acquired;
}

void InstanceLock::answerCalls(std::function<void()> call) {
    Q_ASSERT(held());
    server_ = std::make_unique<QLocalServer>();
    // Only this user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that crashed; the lock says no one else listens there.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        qWarning("Hearthledger: a second start cannot reach this one: %s",
                 qUtf8Printable(server_->errorString()));
        server_.reset();
        return;
    }
    // The server itself is the connection's context, so the handler ends when server_ is reset.
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, call] {
        // Each connection counts as one call; nothing is read from the socket, which is deleted
        // later.
        while (QLocalSocket* caller = server->nextPendingConnection()) {
            caller->deleteLater();
            call();
        }
    });
}

bool InstanceLock::callHolder() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    // Connecting is the whole message and nothing is sent. This blocks the caller for up to two
    // seconds.
    return socket.waitForConnected(kCallTimeoutMs);
}

void InstanceLock::release() {
    // Stops answering calls first, then frees the lock. Calling it again does nothing, because fd_
    // is -1 by then.
    server_.reset();
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace hl
