#include "store/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace hl {

QString programFolder() {
    const QString home = qEnvironmentVariable("HEARTHLEDGER_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString databasePath() {
    return QDir(programFolder()).filePath(QLatin1String(kDatabaseFileName));
}

QString settingsPath() {
    return QDir(programFolder()).filePath(QLatin1String(kSettingsFileName));
}

} // namespace hl
