// What the end-to-end tests need of the database from outside the program, through the same
// encrypted connection the program uses (HEARTHLEDGER_HOME names the folder):
//   dbprobe values TABLE COLUMN   prints the column's value of every record, one a line
//   dbprobe hold                  holds the database locked until its input ends

#include "store/AppPaths.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const auto db =
            hl::Database::open(hl::databasePath(), hl::databasePassword(hl::settingsPath()));
        if (args.size() == 4 && args[1] == QLatin1String("values")) {
            hl::DataSet table(db.get(), args[2]);
            table.open();
            for (table.first(); !table.eof(); table.next())
                out << table.fieldByName(args[3]).asString() << "\n";
            return 0;
        }
        if (args.size() == 2 && args[1] == QLatin1String("hold")) {
            // An exclusive lock keeps every other connection from reading, as a program
            // writing a large change does.
            db->exec("BEGIN EXCLUSIVE");
            out << "held" << Qt::endl;
            while (std::fgetc(stdin) != EOF) {
            }
            db->exec("ROLLBACK");
            return 0;
        }
    } catch (const hl::DataError& e) {
        err << e.text() << "\n";
        return 1;
    }
    err << "usage: dbprobe values TABLE COLUMN | dbprobe hold\n";
    return 2;
}
