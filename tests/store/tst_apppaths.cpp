/*
 * Checks how hl::placesFor picks the data, settings, temporary and plugin folders and the supplied
 * database from an executable folder and an environment, and how hl::prepareDataPlaces then makes
 * them. Every test builds a Machine, a temporary root in which "@" stands for that root, so the
 * rows give expected paths relative to it and they are expanded only when compared. places runs
 * once per row of places_data. The two other tests call prepareDataPlaces on the result and
 * inspect file contents and permission bits through contentOf and modeOf.
 */
#include "store/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using hl::DataPlaces;
using hl::PlaceInputs;

namespace {

// Returns the permission bits of path, including setuid, setgid and sticky, with the file-type
// bits masked off by 07777. It returns 0 when stat fails, so a missing folder never compares equal
// to a real mode such as 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Makes the parent folders first, so a row can name a file inside folders that do not exist yet,
// such as @/d/hearthledger/Hearthledger.db.
void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A machine in a temporary folder: "@" in a path stands for its root. The program is
// installed in @/usr/bin; the user's home is @/home.
struct Machine {
    QTemporaryDir root;

    // Replaces every "@" with the root, so "@/usr/bin" becomes "<root>/usr/bin"; a value with no
    // "@", such as the relative "d" of one row, comes back unchanged.
    QString at(const QString& path) const {
        return QString(path).replace(QLatin1Char('@'), root.path());
    }

    PlaceInputs inputs(const QString& executableFolder, const QStringList& variables) const {
        // Starts from an empty environment rather than the process's own, so no variable of the
        // machine running the tests reaches placesFor; HOME is the only one always set.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), at(QStringLiteral("@/home")));
        // Splits each "NAME=value" at its first '=' and expands only the value:
        // "XDG_DATA_HOME=@/d" sets XDG_DATA_HOME to <root>/d.
        for (const QString& variable : variables)
            env.insert(variable.section(QLatin1Char('='), 0, 0),
                       at(variable.section(QLatin1Char('='), 1)));
        // The executable folder varies per row, while the installed bin, share and lib folders are
        // fixed; rows whose executable folder is @/usr/bin therefore run from the installed place,
        // and the others from a build folder.
        return {at(executableFolder), at(QStringLiteral("@/usr/bin")),
                at(QStringLiteral("@/usr/share/hearthledger")),
                at(QStringLiteral("@/usr/lib/hearthledger")), env};
    }
};

} // namespace

class TestAppPaths : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void installedFirstStart();
    void oneFolderIsLeftAsItIs();
};

// With HEARTHLEDGER_HOME set, data, settings and temporary all go to it, while the plugin folder
// stays the executable's own whether built or installed. A supplied database is expected only in
// the installed rows whose data folder ends up XDG- or HOME-based.
void TestAppPaths::places_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("files"); // present before the start
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("supplied");

    // With these three variables the temporary folder follows XDG_RUNTIME_DIR; the rows without it
    // expect @/home/.cache/hearthledger instead.
    const QStringList xdg{"XDG_DATA_HOME=@/d", "XDG_CONFIG_HOME=@/c", "XDG_RUNTIME_DIR=@/r"};
    QTest::newRow("build folder") << "@/src/build" << xdg << QStringList() << "@/src/build"
                                  << "@/src/build"
                                  << "@/src/build"
                                  << "@/src/build"
                                  << "";
    QTest::newRow("HEARTHLEDGER_HOME, built")
        << "@/src/build" << QStringList{"HEARTHLEDGER_HOME=@/mine"} << QStringList() << "@/mine"
        << "@/mine"
        << "@/mine"
        << "@/src/build"
        << "";
    QTest::newRow("HEARTHLEDGER_HOME, installed")
        << "@/usr/bin" << (QStringList(xdg) << "HEARTHLEDGER_HOME=@/mine") << QStringList()
        << "@/mine"
        << "@/mine"
        << "@/mine"
        << "@/usr/bin"
        << "";
    QTest::newRow("installed, XDG variables")
        << "@/usr/bin" << xdg << QStringList() << "@/d/hearthledger"
        << "@/c/hearthledger"
        << "@/r/hearthledger"
        << "@/usr/lib/hearthledger"
        << "@/usr/share/hearthledger/Hearthledger.db";
    QTest::newRow("installed, no XDG variables")
        << "@/usr/bin" << QStringList() << QStringList() << "@/home/.local/share/hearthledger"
        << "@/home/.config/hearthledger"
        << "@/home/.cache/hearthledger"
        << "@/usr/lib/hearthledger"
        << "@/usr/share/hearthledger/Hearthledger.db";
    // Relative values, XDG_CACHE_HOME included, give the same HOME-based folders as the row with
    // no variables at all.
    QTest::newRow("installed, relative XDG variables are ignored")
        << "@/usr/bin"
        << QStringList{"XDG_DATA_HOME=d", "XDG_CONFIG_HOME=c", "XDG_RUNTIME_DIR=r",
                       "XDG_CACHE_HOME=k"}
        << QStringList() << "@/home/.local/share/hearthledger"
        << "@/home/.config/hearthledger"
        << "@/home/.cache/hearthledger"
        << "@/usr/lib/hearthledger"
        << "@/usr/share/hearthledger/Hearthledger.db";
    // A database beside the executable keeps data and settings there, while the temporary folder
    // still follows XDG_RUNTIME_DIR and no supplied copy is named.
    QTest::newRow("installed, database in the old place")
        << "@/usr/bin" << xdg << QStringList{"@/usr/bin/Hearthledger.db"} << "@/usr/bin"
        << "@/usr/bin"
        << "@/r/hearthledger"
        << "@/usr/lib/hearthledger"
        << "";
    // When the XDG data folder already holds a database, it is chosen over the one beside the
    // executable.
    QTest::newRow("installed, databases in both places")
        << "@/usr/bin" << xdg
        << QStringList{"@/usr/bin/Hearthledger.db", "@/d/hearthledger/Hearthledger.db"}
        << "@/d/hearthledger"
        << "@/c/hearthledger"
        << "@/r/hearthledger"
        << "@/usr/lib/hearthledger"
        << "@/usr/share/hearthledger/Hearthledger.db";
}

// The files are written before placesFor runs, because its choice depends on which databases
// already exist.
void TestAppPaths::places() {
    QFETCH(QString, executable);
    QFETCH(QStringList, variables);
    QFETCH(QStringList, files);
    const Machine machine;
    for (const QString& file : files)
        writeFile(machine.at(file), "database");

    const DataPlaces places = hl::placesFor(machine.inputs(executable, variables));
    QFETCH(QString, data);
    QFETCH(QString, settings);
    QFETCH(QString, temporary);
    QFETCH(QString, plugin);
    QFETCH(QString, supplied);
    QCOMPARE(places.dataFolder, machine.at(data));
    QCOMPARE(places.settingsFolder, machine.at(settings));
    QCOMPARE(places.temporaryFolder, machine.at(temporary));
    QCOMPARE(places.pluginFolder, machine.at(plugin));
    QCOMPARE(places.suppliedDatabase, machine.at(supplied));
}

void TestAppPaths::installedFirstStart() {
    const Machine machine;
    // A umask of 022 would leave new folders at 0755 and new files at 0644, so finding 0700 and
    // 0600 below shows that prepareDataPlaces sets the modes itself.
    const mode_t oldMask = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(oldMask); });
    writeFile(machine.at("@/usr/share/hearthledger/Hearthledger.db"), "supplied");
    // A runtime folder left readable by an earlier run is made private again.
    QVERIFY(QDir().mkpath(machine.at("@/run/hearthledger")));
    // These flags give mode 0705, so the check for 0700 below shows that an existing folder is
    // tightened too, not only newly made ones.
    QVERIFY(QFile::setPermissions(machine.at("@/run/hearthledger"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther));
    const DataPlaces places = hl::placesFor(machine.inputs("@/usr/bin", {"XDG_RUNTIME_DIR=@/run"}));

    // On the first start the supplied file is copied to the HOME-based data folder with mode 0600.
    // Each folder listed below, from @/home down, ends at 0700.
    hl::prepareDataPlaces(places);
    const QString database = machine.at("@/home/.local/share/hearthledger/Hearthledger.db");
    QCOMPARE(contentOf(database), QByteArray("supplied"));
    QCOMPARE(modeOf(database), mode_t(0600));
    for (const char* folder :
         {"@/home", "@/home/.local", "@/home/.local/share", "@/home/.local/share/hearthledger",
          "@/home/.config", "@/home/.config/hearthledger", "@/run/hearthledger"})
        QVERIFY2(modeOf(machine.at(folder)) == 0700, folder);

    // The next start finds the user's database and leaves it alone.
    writeFile(database, "records");
    // Same inputs as the first start; the content written just before must survive, so an existing
    // database is not replaced by the supplied one.
    hl::prepareDataPlaces(hl::placesFor(machine.inputs("@/usr/bin", {"XDG_RUNTIME_DIR=@/run"})));
    QCOMPARE(contentOf(database), QByteArray("records"));
}

// When every place is the build folder, prepareDataPlaces must neither change that folder's mode
// nor create anything in it, not even a database file.
void TestAppPaths::oneFolderIsLeftAsItIs() {
    const Machine machine;
    QVERIFY(QDir().mkpath(machine.at("@/src/build")));
    const mode_t before = modeOf(machine.at("@/src/build"));
    hl::prepareDataPlaces(hl::placesFor(machine.inputs("@/src/build", {})));
    QCOMPARE(modeOf(machine.at("@/src/build")), before);
    QCOMPARE(QDir(machine.at("@/src/build")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
