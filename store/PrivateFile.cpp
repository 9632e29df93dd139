#include "store/PrivateFile.h"

#include "store/DiskFull.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hl {

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

PrivateFile::PrivateFile(const QString& path)
    : path_(path) {}

PrivateFile::~PrivateFile() {
    discard();
}

bool PrivateFile::open() {
    discard();
    error_.clear();
    const QFileInfo target(path_);
    // Found now rather than when the finished copy cannot take the folder's place.
    if (target.isDir()) {
        error_ = QString::fromLocal8Bit(std::strerror(EISDIR));
        return false;
    }
    QByteArray name =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) +
        ".XXXXXX";
    // mkostemp makes the file with O_EXCL and mode 0600 less the umask; fchmod sets exactly 0600.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = writeFailureText(folderOf(path_), errno);
        return false;
    }
    temporary_ = QFile::decodeName(name);
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
        error_ = writeFailureText(folderOf(path_), errno);
        discard();
        return false;
    }
    if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error_ = file_.errorString();
        discard();
        return false;
    }
    return true;
}

bool PrivateFile::commit() {
    if (fd_ < 0)
        return false;
    // A write that failed earlier (a full disk) must not let a short file take the target's place.
    if (file_.error() != QFileDevice::NoError || !file_.flush()) {
        error_ = diskIsFull(folderOf(path_)) ? diskFullText(folderOf(path_)) : file_.errorString();
        discard();
        return false;
    }
    file_.close();
    const bool written = ::fsync(fd_) == 0;
    const int syncError = errno;
    ::close(fd_);
    fd_ = -1;
    if (!written || ::rename(QFile::encodeName(temporary_).constData(),
                             QFile::encodeName(path_).constData()) != 0) {
        error_ = writeFailureText(folderOf(path_), written ? errno : syncError);
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

QString PrivateFile::errorString() const {
    return error_.isEmpty() ? file_.errorString() : error_;
}

void PrivateFile::discard() {
    file_.close();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
}

} // namespace hl
