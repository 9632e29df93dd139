// Makes the supplied database file from the schema, the initial personal-data password and the
// program-information pages. An existing file is never touched: it may hold a user's records.

#include "store/DataError.h"
#include "store/DatabaseKey.h"
#include "store/PasswordHash.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // Exactly two arguments besides the program name are needed; anything else prints usage and
    // exits with 2.
    if (args.size() != 3) {
        err << "usage: hearthledger-mkdb HELP_PAGES_FOLDER DATABASE_FILE\n";
        return 2;
    }
    const QString helpFolder = args[1];
    const QString target = args[2];
    // An existing target is left alone and ends with exit 0, so a rerun after the file is made
    // does nothing.
    if (QFileInfo::exists(target)) {
        QTextStream(stdout) << "Keeping the existing database " << target << "\n";
        return 0;
    }
    hl::SuppliedDatabase db;
    // The database key is the unscrambled built-in constant, and the personal password is stored
    // only as its hash.
    db.key = hl::UnscrambleText(QLatin1String(hl::kBuiltInScrambledPassword));
    db.personalPasswordHash = hl::hashPassword(QLatin1String(hl::kInitialPersonalPassword));
    const QDir pages(helpFolder);
    for (const QString& name :
         pages.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile page(pages.filePath(name));
        if (!page.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << page.fileName() << ": " << page.errorString() << "\n";
            return 1;
        }
        db.helpPages.append(page.readAll());
    }
    // create checks again for an existing file and throws DataError if one is there, as on any
    // other failure, which ends with exit 1.
    try {
        db.create(target);
    } catch (const hl::DataError& e) {
        err << e.text() << "\n";
        return 1;
    }
    QTextStream(stdout) << "Made the database " << target << "\n";
    return 0;
}
