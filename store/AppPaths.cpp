/*
 * Decides where the database, settings, short-lived copies and browser plugin live, and prepares
 * those folders. placesFor works only from a PlaceInputs value and picks one of four layouts, in
 * order: a HEARTHLEDGER_HOME folder, the executable's folder when the program is not run from the
 * install bin folder, a database already kept beside an installed executable, or "hearthledger"
 * subfolders of the XDG base directories. currentInputs gathers this process's own inputs. The
 * getters at the end call currentPlaces, which works the places out again on every call.
 * prepareDataPlaces has to run before the database is opened: it makes the private folders
 * owner-only and copies in the supplied database when none exists yet.
 */
#include "store/AppPaths.h"

#include "store/DataError.h"
#include "store/PrivateFile.h"
#include "store/StreamCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace hl {

namespace {

QString databaseIn(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kDatabaseFileName));
}

// The paths are compared as text once made absolute and cleaned of "." and "..". Two different
// spellings that lead through a link to the same folder compare unequal.
bool samePlace(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// An XDG base directory: the variable when it holds an absolute path (the rules say to ignore
// a relative one), otherwise its default under the home folder.
QString baseFolder(const QProcessEnvironment& env, const char* variable, const char* fallback) {
    const QString value = env.value(QLatin1String(variable));
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // Example: with HOME=/home/u and XDG_CONFIG_HOME unset or relative, the result is
    // /home/u/.config. currentInputs makes sure HOME is set, so the fallback has a base.
    return QDir::cleanPath(env.value(QStringLiteral("HOME")) + QLatin1Char('/') +
                           QLatin1String(fallback));
}

QString ownFolder(const QString& base) {
    return QDir(base).filePath(QStringLiteral("hearthledger"));
}

// The same folder serves for data, settings and temporary files. There is no supplied database and
// no private folder, so prepareDataPlaces creates nothing and copies nothing.
DataPlaces oneFolder(const QString& folder, const QString& pluginFolder) {
    return {folder, folder, folder, pluginFolder, {}, {}};
}

// The function recurses upward until it reaches a folder that exists. That nearest existing
// ancestor takes the chmod branch, and each missing folder below it is then created with mode
// 0700.
void makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // Missing parents are made owner-only too, as the XDG rules ask of base directories.
    if (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        // At the root, absolutePath returns the folder itself, and this test ends the recursion
        // there.
        if (parent != folder)
            makePrivateFolder(parent);
        // EEXIST is accepted, so a folder that appeared between the exists check and mkdir is not
        // an error.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw FileError(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // A folder that already exists has its permissions reset to 0700, whatever they were before.
    if (::chmod(path.constData(), 0700) != 0)
        throw FileError(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// The tests run in order of precedence: an explicit home folder wins over a build-folder run,
// which wins over the installed layouts.
DataPlaces placesFor(const PlaceInputs& in) {
    const QProcessEnvironment& env = in.environment;
    const QString home = env.value(QStringLiteral("HEARTHLEDGER_HOME"));
    if (!home.isEmpty())
        return oneFolder(QDir(home).absolutePath(), in.executableFolder);
    if (!samePlace(in.executableFolder, in.installedBinFolder))
        return oneFolder(in.executableFolder, in.executableFolder);

    const QString data = ownFolder(baseFolder(env, "XDG_DATA_HOME", ".local/share"));
    const QString config = ownFolder(baseFolder(env, "XDG_CONFIG_HOME", ".config"));
    const QString runtimeBase = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // Example: XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/hearthledger. When the variable
    // is unset or relative, the cache base directory is used instead.
    const QString temporary =
        ownFolder(QDir::isAbsolutePath(runtimeBase) ? QDir::cleanPath(runtimeBase)
                                                    : baseFolder(env, "XDG_CACHE_HOME", ".cache"));
    // A database kept beside the program before it was installed stays where it is, with its
    // Main.ini, which holds its key: it is used from there, never copied.
    if (!QFileInfo::exists(databaseIn(data)) && QFileInfo::exists(databaseIn(in.executableFolder)))
        return {in.executableFolder, in.executableFolder, temporary, in.installedPluginFolder, {},
                {temporary}};
    // This is a fresh or normal install. The database is seeded from the install's data folder,
    // and all three folders are made private.
    return {data,
            config,
            temporary,
            in.installedPluginFolder,
            databaseIn(in.installedDataFolder),
            {data, config, temporary}};
}

PlaceInputs currentInputs() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty HOME would make every XDG fallback start at "/", so Qt's idea of the home folder is
    // put in its place.
    if (env.value(QStringLiteral("HOME")).isEmpty())
        env.insert(QStringLiteral("HOME"), QDir::homePath());
    // HL_INSTALL_BINDIR and the other HL_INSTALL_ macros are fixed when the program is built.
    return {QCoreApplication::applicationDirPath(), QStringLiteral(HL_INSTALL_BINDIR),
            QStringLiteral(HL_INSTALL_DATADIR), QStringLiteral(HL_INSTALL_PLUGINDIR), env};
}

DataPlaces currentPlaces() {
    return placesFor(currentInputs());
}

void prepareDataPlaces(const DataPlaces& places) {
    for (const QString& folder : places.privateFolders)
        makePrivateFolder(folder);
    const QString database = databaseIn(places.dataFolder);
    // The copy happens only when a supplied database is named and the target file is missing, so
    // an existing database is never overwritten.
    if (places.suppliedDatabase.isEmpty() || QFileInfo::exists(database))
        return;
    QFile supplied(places.suppliedDatabase);
    // Any failure, whether opening the source, opening the target or committing it, throws
    // FileError naming the file involved.
    if (!supplied.open(QIODevice::ReadOnly))
        throw FileError(supplied.fileName(), supplied.errorString());
    PrivateFile copy(database);
    if (!copy.open())
        throw FileError(database, copy.errorString());
    // The byte count passed to copyStream is the supplied file's size as it stands when the copy
    // starts.
    copyStream(supplied, copy.device(), supplied.size());
    if (!copy.commit())
        throw FileError(database, copy.errorString());
}

QString databasePath() {
    return databaseIn(currentPlaces().dataFolder);
}

QString settingsPath() {
    return QDir(currentPlaces().settingsFolder).filePath(QLatin1String(kSettingsFileName));
}

QString temporaryFolder() {
    return currentPlaces().temporaryFolder;
}

QString pluginFolder() {
    return currentPlaces().pluginFolder;
}

} // namespace hl
