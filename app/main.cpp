#include "app/CommandLine.h"
#include "app/Unit1.h"
#include "platform/QtPrompts.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before a display or the database is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const hl::CommandLineAnswer answer = hl::readCommandLine(arguments);
    if (!answer.run) {
        std::fputs(answer.out.toLocal8Bit().constData(), stdout);
        std::fputs(answer.err.toLocal8Bit().constData(), stderr);
        return answer.exitCode;
    }
    // The browser engine, loaded later from a plugin, needs this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hearthledger"));
    // Wayland's application id; docks match it, like X11's window class, to the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.hearthledger.Hearthledger"));
    hl::Prompts::install(std::make_unique<hl::QtPrompts>());
    // The main window ends the program (runEnded); a message box closing while the main window
    // is hidden must not.
    QApplication::setQuitOnLastWindowClosed(false);

    hl::TfrmMain frmMain;
    if (!frmMain.FormCreate())
        return 1;
    // kill, Ctrl+C or a closed terminal end the run the way a confirmed close does.
    hl::TerminationSignals termination;
    QObject::connect(&termination, &hl::TerminationSignals::received, &frmMain,
                     &hl::TfrmMain::endRun);
    // exit, not quit: quit would first ask every window to close, and the main window asks
    // the user before it closes.
    QObject::connect(&frmMain, &hl::TfrmMain::runEnded, &app, [] { QCoreApplication::exit(0); });
    frmMain.show();
    return QApplication::exec();
}
