#pragma once

#include <QString>

namespace hl {

// What the user is told when a write found no room left: the folder names the disk.
QString diskFullText(const QString& folder);

// Whether the disk holding folder has no room left, asked after a write has failed.
bool diskIsFull(const QString& folder);

// The reason for a failed write of a file in folder: a full disk said as such, else the
// system's words for errno.
QString writeFailureText(const QString& folder, int error);

} // namespace hl
