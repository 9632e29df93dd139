#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace hl {

// Makes the database file the program is supplied with: every table with its columns, the
// first "Diary" record holding the initial personal-data password (as a hash), and the
// program-information pages in "Help". The program itself never creates tables.
struct SuppliedDatabase {
    QByteArray key;               // the database password
    QString personalPasswordHash; // stored in the first "Diary" record
    QList<QByteArray> helpPages;  // RTF documents, one "Help" record each

    // Writes the file at path through a temporary file in the same folder, so a failure
    // leaves nothing half made. Throws DataError when the file exists already: it may hold
    // a user's records.
    void create(const QString& path) const;
};

// The CREATE TABLE statements of every table, in the order they are made.
QStringList schemaStatements();

} // namespace hl
