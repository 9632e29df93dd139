#pragma once

#include <QString>

namespace hl {

// The personal-data password at rest: a salted Argon2id hash, never the password itself.
// An empty stored value means that no password is set.
QString hashPassword(const QString& password);
// Whether password is the one whose hash is stored. Throws DataError saying what failed when
// the check cannot be made (a damaged stored value, no memory for the hash): that is not a
// wrong password.
bool verifyPassword(const QString& storedHash, const QString& password);

inline constexpr char kInitialPersonalPassword[] = "7351928046";

} // namespace hl
