/*
 * Gives each test its own program folder. One template database is built once per run with the
 * built-in key, a hashed initial personal password and two help pages. Each TestHome copies that
 * template into its own temporary folder and points HEARTHLEDGER_HOME there, and its destructor
 * puts back the value the variable had before.
 */
#include "tests/support/TestHome.h"

#include "store/AppPaths.h"
#include "store/DatabaseKey.h"
#include "store/PasswordHash.h"
#include "store/SuppliedDatabase.h"
#include "store/UnscrambleText.h"

#include <QDir>
#include <QFile>

namespace hl::test {

namespace {

// Making the password hash is deliberately slow, so one template file serves every test.
QString templateDatabase() {
    // Being static, the folder and the template inside it last until the program exits, so every
    // later TestHome can still copy from it.
    static QTemporaryDir dir;
    // The lambda runs only on the first call; later calls return the stored path.
    static const QString path = [] {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("template.db"));
        SuppliedDatabase db;
        db.key = TestHome::key();
        db.personalPasswordHash = hashPassword(QLatin1String(kInitialPersonalPassword));
        db.helpPages = {QByteArray("{\\rtf1\\ansi Page one\\par}"),
                        QByteArray("{\\rtf1\\ansi Page two\\par}")};
        db.create(file);
        return file;
    }();
    return path;
}

} // namespace

QByteArray TestHome::key() {
    return UnscrambleText(QLatin1String(kBuiltInScrambledPassword));
}

TestHome::TestHome(const QString& parent)
    : dir_(parent.isEmpty() ? QTemporaryDir()
                            : QTemporaryDir(parent + QStringLiteral("/home-XXXXXX")))
    , previousHome_(qgetenv("HEARTHLEDGER_HOME")) {
    // The copy is in place before HEARTHLEDGER_HOME is set, so code reading the variable finds the
    // database at once.
    QFile::copy(templateDatabase(), databasePath());
    // The copy is made readable and writable by its owner, whatever permissions it arrived with.
    QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("HEARTHLEDGER_HOME", QFile::encodeName(dir_.path()));
}

TestHome::~TestHome() {
    // An empty saved value is treated as unset, so a variable that was set but empty ends up
    // removed.
    if (previousHome_.isEmpty())
        qunsetenv("HEARTHLEDGER_HOME");
    else
        qputenv("HEARTHLEDGER_HOME", previousHome_);
}

QString TestHome::databasePath() const {
    return QDir(dir_.path()).filePath(QLatin1String(kDatabaseFileName));
}

std::unique_ptr<Database> TestHome::open() const {
    return Database::open(databasePath(), key());
}

} // namespace hl::test
