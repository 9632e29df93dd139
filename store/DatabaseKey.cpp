/*
 * Reads the scrambled database password from the settings file, keeps the built-in one when the
 * file fails to load or lacks the entry, and returns it unscrambled.
 */
#include "store/DatabaseKey.h"

#include "store/IniFile.h"
#include "store/UnscrambleText.h"

namespace hl {

QByteArray databasePassword(const QString& settingsFile) {
    IniFile ini(settingsFile);
    QString scrambled = QLatin1String(kBuiltInScrambledPassword);
    if (ini.load() && ini.contains(QStringLiteral("Database"), QStringLiteral("Password")))
        scrambled = ini.value(QStringLiteral("Database"), QStringLiteral("Password"));
    return UnscrambleText(scrambled);
}

} // namespace hl
