#pragma once

#include <QString>

namespace hl {

// The personal-data password at rest: a salted Argon2id hash, never the password itself.
// An empty stored value means that no password is set.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& password);

inline constexpr char kInitialPersonalPassword[] = "7351928046";

} // namespace hl
