#pragma once

#include <QString>

namespace hl {

// The folder that holds the database, the settings and the temporary copies: the folder of
// the executable, or the folder named by HEARTHLEDGER_HOME.
QString programFolder();
QString databasePath();
QString settingsPath();

inline constexpr char kDatabaseFileName[] = "Hearthledger.db";
inline constexpr char kSettingsFileName[] = "Main.ini";

} // namespace hl
