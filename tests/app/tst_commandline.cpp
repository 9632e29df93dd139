/*
 * Checks the command-line answers in two ways. First, readCommandLine is called directly, and its
 * run flag, exit code and printed texts are compared with patterns that must match the whole text,
 * so an empty pattern requires no text at all. Second, the built program is started with no
 * display variables and an empty home folder. That proves --help, --version and an unknown option
 * are answered without a display and without creating anything in the program's home.
 */
#include "app/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using hl::CommandLineAnswer;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
};

void TestCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern the whole output matches
    QTest::addColumn<QString>("err");

    // Brackets are escaped because the usage line prints them literally. (.|\n)* takes the rest,
    // since . does not match a newline.
    const QString usage = QStringLiteral("Usage: hearthledger \\[OPTION\\]\n(.|\n)*");
    // Any version number with two or more dotted parts, on one line.
    const QString version = QStringLiteral("Hearthledger [0-9]+\\.[0-9]+(\\.[0-9]+)*\n");
    // Neither no arguments nor Qt's own options stop the program: run is true, the exit code is 0
    // and nothing is printed.
    QTest::newRow("none") << QStringList() << true << 0 << ""
                          << "";
    QTest::newRow("Qt's own options")
        << QStringList{"-platform", "offscreen", "-reverse", "--style=Fusion"} << true << 0 << ""
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << "";
    QTest::newRow("unknown long option")
        << QStringList{"--frobnicate"} << false << 2 << ""
        << "hearthledger: .*'frobnicate'.*\nTry 'hearthledger --help'.\n";
    // An unknown option outweighs --help: the answer is exit 2 and an error naming the option, not
    // the usage text.
    QTest::newRow("unknown option beside --help") << QStringList{"--help", "-x"} << false << 2 << ""
                                                  << "hearthledger: .*'x'(.|\n)*";
    QTest::newRow("a file name") << QStringList{"notes.txt"} << false << 2 << ""
                                 << "hearthledger: unexpected argument 'notes.txt'\n.*\n";
    // -platform with nothing after it counts as a mistake, not as a Qt option to pass on.
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << false << 2 << ""
                                                 << "hearthledger: .*platform(.|\n)*";
}

void TestCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CommandLineAnswer answer =
        hl::readCommandLine(QStringList{"/usr/bin/hearthledger"} + arguments);
    QTEST(answer.run, "run");
    QTEST(answer.exitCode, "exitCode");
    // anchoredPattern makes each pattern match the whole text, not part of it. On failure the
    // actual text is printed.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(out)).match(answer.out).hasMatch(),
        qPrintable(answer.out));
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(err)).match(answer.err).hasMatch(),
        qPrintable(answer.err));
}

void TestCommandLine::programAnswersWithoutDisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::newRow("--version") << "--version" << 0 << "Hearthledger ";
    QTest::newRow("--help") << "--help" << 0 << "Usage: hearthledger";
    QTest::newRow("unknown") << "--frobnicate" << 2 << "";
}

// The real program, with no display and no database beside it, answers and opens nothing.
void TestCommandLine::programAnswersWithoutDisplay() {
    QFETCH(QString, argument);
    QFETCH(QString, out);
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables no display can be reached, so only answers that need no display can
    // pass.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The program's home points at an empty temporary folder, which is checked at the end for
    // anything made in it.
    env.insert(QStringLiteral("HEARTHLEDGER_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("HL_BINARY_DIR") + QStringLiteral("/hearthledger"),
                  {argument});
    // The wait is up to 60 seconds; a program that hangs fails here instead of blocking the run.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "exitCode");
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    // An empty expected text means nothing on standard output; otherwise only the start of the
    // output is compared.
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A main with no GUI: readCommandLine is tested without a QApplication, and the real program runs
// in its own process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
