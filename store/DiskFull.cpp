/*
 * Builds the text users see after a failed write and checks with statvfs whether a folder's disk
 * has any free blocks left.
 */
#include "store/DiskFull.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace hl {

QString diskFullText(const QString& folder) {
    return QStringLiteral("The disk is full: there is no room left on the disk that holds \"%1\". "
                          "Free some space there, then try again.")
        .arg(folder);
}

bool diskIsFull(const QString& folder) {
    struct statvfs disk {};
    // A failed statvfs call counts as not full; only zero blocks available to unprivileged users
    // counts as full.
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_bavail == 0;
}

QString writeFailureText(const QString& folder, int error) {
    // ENOSPC and EDQUOT, a full disk or a used-up quota, both get the full-disk text naming the
    // folder.
    if (error == ENOSPC || error == EDQUOT)
        return diskFullText(folder);
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace hl
