#pragma once

#include <QByteArray>
#include <QString>

namespace hl {

// The scrambled database password used when the settings file names none.
inline constexpr char kBuiltInScrambledPassword[] = "CS0iMipDhbkalSeuq0";

// The database password: the "Password" entry of section "Database" of the settings file, in
// scrambled form, or the built-in one when the entry is missing.
QByteArray databasePassword(const QString& settingsFile);

} // namespace hl
