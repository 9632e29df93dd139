#include "platform/Prompts.h"
#include "store/AppPaths.h"
#include "store/DataError.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/ErrMsg.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Hearthledger"));
    QApplication::setApplicationName(QStringLiteral("Hearthledger"));

    std::unique_ptr<hl::Database> database;
    try {
        database = hl::Database::open(hl::databasePath(), hl::databasePassword(hl::settingsPath()));
    } catch (const hl::DataError& e) {
        hl::Prompts::current().message(e.text());
        hl::TfError help;
        help.exec();
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Hearthledger 2.5"));
    window.setCentralWidget(new QLabel(QStringLiteral("The database is open."), &window));
    window.resize(784, 572);
    window.show();
    return QApplication::exec();
}
