#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace hl {

inline constexpr char kDatabaseFileName[] = "Hearthledger.db";
inline constexpr char kSettingsFileName[] = "Main.ini";

// Where the program keeps its files. Run from its build folder, or with HEARTHLEDGER_HOME, one
// folder holds everything; installed, the user's XDG base directories do.
struct DataPlaces {
    QString dataFolder;      // the database and its backups
    QString settingsFolder;  // Main.ini
    QString temporaryFolder; // short-lived decrypted copies
    QString pluginFolder;    // the browser engine's plugin
    // Copied into dataFolder when the database is missing; empty when nothing is copied.
    QString suppliedDatabase;
    // Made owner-only (0700) before the program uses them.
    QStringList privateFolders;
};

// What the places depend on, gathered in one value so that the rules can be tried anywhere.
struct PlaceInputs {
    QString executableFolder;
    // Where an install puts the program, its shared files and its plugin.
    QString installedBinFolder;
    QString installedDataFolder;
    QString installedPluginFolder;
    QProcessEnvironment environment;
};

DataPlaces placesFor(const PlaceInputs& inputs);
// The inputs of this process: its executable, its install folders and its environment.
PlaceInputs currentInputs();
DataPlaces currentPlaces();
// Makes the private folders and copies the supplied database when the database is missing;
// a database already in place is never touched. Throws FileError.
void prepareDataPlaces(const DataPlaces& places);

QString databasePath();
QString settingsPath();
QString temporaryFolder();
QString pluginFolder();

} // namespace hl
