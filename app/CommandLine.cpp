/*
 * Decides from the arguments alone whether the program runs or prints something and ends. A parser
 * is set up with help and version and with Qt's own options, so those options parse without error.
 * readCommandLine then picks one answer. A parse error or any positional argument gives a usage
 * mistake: exit status 2, with the message meant for err. Help or version gives text meant for
 * out, with status 0. Anything else gives the default answer, which lets the program run.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace hl {

namespace {

// Exit status of a command-line mistake, as for the common shell tools.
constexpr int kUsageError = 2;

// The text is built on the first call and then handed out by reference on every later call.
const QString& helpText() {
    static const QString text = QStringLiteral(
        "Usage: hearthledger [OPTION]\n"
        "Keeps an address book, documents, a household inventory, a diary and a book of\n"
        "accounts in one encrypted database.\n"
        "\n"
        "  -h, --help     show this help and end\n"
        "  -v, --version  show the version and end\n"
        "\n"
        "Qt's own options, such as -platform NAME, are accepted too.\n"
        "The database is kept in ~/.local/share/hearthledger, the settings in\n"
        "~/.config/hearthledger/Main.ini; HEARTHLEDGER_HOME names one folder for both.\n"
        "See hearthledger(1).\n");
    return text;
}

// The answer for a bad command line: do not run, exit with kUsageError, leave out empty, and put
// the message on err followed by a hint to use --help.
CommandLineAnswer mistake(const QString& text) {
    return {false, kUsageError, QString(),
            QStringLiteral("hearthledger: %1\nTry 'hearthledger --help'.\n").arg(text)};
}

} // namespace

CommandLineAnswer readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's own options are written with one dash: -platform offscreen.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // These value-taking Qt options are registered only so the parser accepts them and consumes
    // their value. Nothing here reads them back.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "display", "name",
                             "style", "stylesheet", "session", "title", "visual"})
        parser.addOption(
            QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value")));
    // These Qt options are plain flags that take no value.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        parser.addOption(QCommandLineOption(QLatin1String(name)));

    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    // For example, "prog extra" yields "unexpected argument 'extra'" and exit status 2.
    if (!parser.positionalArguments().isEmpty())
        return mistake(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    // Help is tested before version, so "-h -v" prints only the help.
    if (parser.isSet(help))
        return {false, 0, helpText(), QString()};
    if (parser.isSet(version))
        return {false, 0, QStringLiteral("Hearthledger %1\n").arg(QLatin1String(HL_VERSION)),
                QString()};
    return {};
}

} // namespace hl
