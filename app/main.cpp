#include "app/Unit1.h"
#include "platform/QtPrompts.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The browser engine, loaded later from a plugin, needs this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hearthledger"));
    hl::Prompts::install(std::make_unique<hl::QtPrompts>());

    hl::TfrmMain frmMain;
    if (!frmMain.FormCreate())
        return 1;
    frmMain.show();
    return QApplication::exec();
}
