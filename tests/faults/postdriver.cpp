// Posts records through the program's own data sets and connection, for a script that kills it
// with SIGKILL at random moments (scripts/kill-during-posts.sh). HEARTHLEDGER_HOME names the
// folder of the database.
//   postdriver run DOC_A DOC_B    posts until killed; prints "opened" once the database is
//                                 open, "P key version" or "D slot version" once each post is
//                                 committed, "storing D slot version" before a document is
//                                 streamed in
//   postdriver check REPORT DOC_A DOC_B
//                                 the file passes the integrity check, every record it holds is
//                                 whole, and every post REPORT lists is there with its values

#include "store/AppPaths.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

using namespace hl;

namespace {

// Every post writes one step number; a record's values follow from its key and the step that
// wrote it last, so the check can tell a whole record from a torn one.
constexpr int kDocumentSlots = 4;
// Every tenth step posts a document instead of a person; the slot is the step divided by this,
// modulo kDocumentSlots, so step 30 writes slot 3 and step 50 writes slot 1.
constexpr int kDocumentEvery = 10;
// Steps divisible by three but not by ten edit an existing person, when there is one.
constexpr int kEditEvery = 3;
// Past this many records every post is an edit, so that a long run keeps the file small.
constexpr int kMostPeople = 200;

const QString kFirstName = QStringLiteral("First Name");
const QString kNickname = QStringLiteral("Nickname");
const QString kNotes = QStringLiteral("Notes");
const QString kHobbies = QStringLiteral("Hobbies");
const QString kBirthdate = QStringLiteral("Birthdate");
const QString kPhotograph = QStringLiteral("Photograph");
const QString kDocumentName = QStringLiteral("Document Name");
const QString kDescription = QStringLiteral("Description");
const QString kType = QStringLiteral("Type");
const QString kData = QStringLiteral("Data");
// Names the table that holds the documents; run and check both open it by this name.
const QString kFolder = QStringLiteral("A");

// Key 12 gives "K12"; run and check drop the first character with mid(1) to get the key back.
QString personKey(qint64 key) {
    return QStringLiteral("K%1").arg(key);
}

QString documentName(int slot) {
    return QStringLiteral("D%1").arg(slot);
}

// Long enough to span several pages of the file.
QString notesFor(qint64 key, qint64 version) {
    // Both key and version are in the text, so a record left with another record's or another
    // step's notes no longer matches.
    return QStringLiteral("Notes of %1 at %2 – äöü €; ").arg(key).arg(version).repeated(400);
}

// Bytes that follow from key and version alone, from a linear congruential generator whose top
// byte is kept; the length runs from 20000 to 20996, so version 1000 gives 20003 bytes.
QByteArray photographFor(qint64 key, qint64 version) {
    QByteArray bytes(20000 + int(version % 997), Qt::Uninitialized);
    quint32 state = quint32(key * 2654435761u + version);
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// The version, modulo 40000, in days past a fixed day, as an ISO date string.
QString birthdateFor(qint64 version) {
    return QDate(1900, 1, 1).addDays(version % 40000).toString(Qt::ISODate);
}

struct Expected {
    QString notes;
    QString hobbies;
    QString birthdate;
    QByteArray photograph;
};

// Everything but the key and the step follows from these two numbers, so check can rebuild what a
// post wrote from the record alone.
Expected personFor(qint64 key, qint64 version) {
    return {notesFor(key, version), QStringLiteral("hobby %1").arg(version), birthdateFor(version),
            photographFor(key, version)};
}

// The data set must already be in edit or append state; Nickname carries the version that lastStep
// and check read back.
void writePerson(DataSet& people, qint64 key, qint64 version) {
    const Expected values = personFor(key, version);
    people.fieldByName(kFirstName).setAsString(personKey(key));
    people.fieldByName(kNickname).setAsString(QString::number(version));
    people.fieldByName(kNotes).setAsString(values.notes);
    people.fieldByName(kHobbies).setAsString(values.hobbies);
    people.fieldByName(kBirthdate).setAsString(values.birthdate);
    people.fieldByName(kPhotograph).loadFromBytes(values.photograph);
}

// The highest step either table holds, or 0 for an empty database, so a run started again after a
// kill goes on past every step that reached the file.
qint64 lastStep(DataSet& people, DataSet& documents) {
    qint64 last = 0;
    for (people.first(); !people.eof(); people.next())
        last = std::max(last, people.fieldByName(kNickname).asString().toLongLong());
    for (documents.first(); !documents.eof(); documents.next())
        last = std::max(last, documents.fieldByName(kDescription).asString().toLongLong());
    return last;
}

// Never returns; the loop ends only when the process is killed. sources holds the two document
// paths.
int run(const QStringList& sources) {
    const auto db = Database::open(databasePath(), databasePassword(settingsPath()));
    DataSet people(db.get(), QStringLiteral("People"), schema::people());
    DataSet documents(db.get(), kFolder);
    people.open();
    documents.open();
    QTextStream out(stdout);
    out << "opened" << Qt::endl;
    for (qint64 step = lastStep(people, documents) + 1;; ++step) {
        if (step % kDocumentEvery == 0) {
            // Step 40 gives 4 % 4, slot 0.
            const int slot = int(step / kDocumentEvery % kDocumentSlots);
            // A slot's document is edited once it exists, so the folder never holds more than
            // kDocumentSlots documents.
            if (documents.locate(kDocumentName, documentName(slot), false))
                documents.edit();
            else
                documents.append();
            documents.fieldByName(kDocumentName).setAsString(documentName(slot));
            documents.fieldByName(kType).setAsString(QStringLiteral(".bin"));
            documents.fieldByName(kDescription).setAsString(QString::number(step));
            // The file alternates with every document step: step 30 gives 3 % 2, DOC_B, the same
            // formula check uses to pick the digest.
            documents.fieldByName(kData).loadFromFile(sources[int(step / kDocumentEvery % 2)]);
            // Four words, so check's three-word filter skips it; only the line after post counts
            // as committed.
            out << "storing D " << slot << ' ' << step << Qt::endl;
            documents.post();
            // Printed only once post has returned, so the report lists nothing that was not
            // committed.
            out << "D " << slot << ' ' << step << Qt::endl;
        } else if ((step % kEditEvery == 0 && !people.isEmpty()) ||
                   people.recordCount() >= kMostPeople) {
            // A spread-out choice of record: step 9 with 5 people gives 71271 % 5, record 1. This
            // branch is also taken on any step once there are 200 people; with no people and fewer
            // than 200 it falls through to append.
            people.moveTo(int(step * 7919 % people.recordCount()));
            // The key comes from the record, so an edit keeps the key and changes only the
            // version.
            const qint64 key = people.fieldByName(kFirstName).asString().mid(1).toLongLong();
            people.edit();
            writePerson(people, key, step);
            people.post();
            out << "P " << key << ' ' << step << Qt::endl;
        } else {
            people.append();
            // A new person's key is its step; steps only grow, so each key is posted once and a
            // second record with it shows a fault.
            writePerson(people, step, step);
            people.post();
            out << "P " << step << ' ' << step << Qt::endl;
        }
    }
}

QByteArray digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// What a failed check prints: the first few problems are enough to go on.
class Problems {
public:
    // Counts every problem but prints only the first ten.
    void add(const QString& text) {
        if (++count_ <= 10)
            QTextStream(stderr) << text << Qt::endl;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// SQLite answers a single row "ok" when the file is sound; otherwise each row describes one
// problem, and the rows are joined one a line.
QString integrity(const Database& db) {
    sqlite::Statement statement(db.handle(), "PRAGMA integrity_check");
    QStringList lines;
    while (statement.step())
        lines.append(QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))));
    return lines.join(QLatin1Char('\n'));
}

// Exits 0 when nothing is wrong, 1 otherwise.
int check(const QString& reportPath, const QStringList& sources) {
    const auto db = Database::open(databasePath(), databasePassword(settingsPath()));
    Problems problems;
    if (const QString result = integrity(*db); result != QLatin1String("ok"))
        problems.add(QStringLiteral("integrity check: %1").arg(result));

    // The step that last wrote each record, as the file holds it.
    QHash<QString, qint64> stored;
    DataSet people(db.get(), QStringLiteral("People"), schema::people());
    people.open();
    for (people.first(); !people.eof(); people.next()) {
        const QString name = people.fieldByName(kFirstName).asString();
        const qint64 version = people.fieldByName(kNickname).asString().toLongLong();
        // The expected values are rebuilt from the stored key and version, so a torn record, one
        // mixing values of different steps, fails here.
        const Expected want = personFor(name.mid(1).toLongLong(), version);
        if (people.fieldByName(kNotes).asString() != want.notes ||
            people.fieldByName(kHobbies).asString() != want.hobbies ||
            people.fieldByName(kBirthdate).asString() != want.birthdate ||
            people.fieldByName(kPhotograph).readBlob() != want.photograph)
            problems.add(QStringLiteral("%1 at step %2 differs from what was posted")
                             .arg(name)
                             .arg(version));
        // People are filed under "P" plus their first name, "PK12" for key 12, the form the
        // report's ids take below.
        if (stored.contains(QLatin1Char('P') + name))
            problems.add(QStringLiteral("%1 is there twice").arg(name));
        stored.insert(QLatin1Char('P') + name, version);
    }
    // Index 0 is DOC_A and 1 is DOC_B, chosen the way run chose them.
    QByteArray sourceDigests[2];
    for (int i = 0; i < 2; ++i) {
        QFile file(sources[i]);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(sources[i], file.errorString());
        sourceDigests[i] = digest(file.readAll());
    }
    DataSet documents(db.get(), kFolder);
    documents.open();
    for (documents.first(); !documents.eof(); documents.next()) {
        const QString name = documents.fieldByName(kDocumentName).asString();
        const qint64 version = documents.fieldByName(kDescription).asString().toLongLong();
        if (digest(documents.fieldByName(kData).readBlob()) !=
            sourceDigests[version / kDocumentEvery % 2])
            problems.add(QStringLiteral("document %1 at step %2 differs from its file")
                             .arg(name)
                             .arg(version));
        // Document "D3" is filed as "DK3", matching the id built from a report line "D 3 step".
        stored.insert(QLatin1Char('D') + QStringLiteral("K") + name.mid(1), version);
    }

    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly))
        throw FileError(reportPath, report.errorString());
    int posts = 0;
    while (!report.atEnd()) {
        // "P 12 30" gives id "PK12" and version 30; "opened" and the four-word "storing" lines are
        // skipped.
        const QList<QByteArray> words = report.readLine().trimmed().split(' ');
        if (words.size() != 3)
            continue;
        ++posts;
        const QString id =
            QString::fromLatin1(words[0]) + QLatin1Char('K') + QString::fromLatin1(words[1]);
        const qint64 version = words[2].toLongLong();
        // A missing record means a committed post was lost, an older version that a commit was
        // undone. A newer version passes, since a post can commit before the kill without its line
        // being printed.
        if (!stored.contains(id))
            problems.add(QStringLiteral("%1 %2 at step %3 was committed and is gone")
                             .arg(QString::fromLatin1(words[0]), QString::fromLatin1(words[1]))
                             .arg(version));
        else if (stored.value(id) < version)
            problems.add(QStringLiteral("%1 %2 holds step %3, older than the committed step %4")
                             .arg(QString::fromLatin1(words[0]), QString::fromLatin1(words[1]))
                             .arg(stored.value(id))
                             .arg(version));
    }
    QTextStream(stdout) << posts << " committed posts, " << people.recordCount() << " people, "
                        << documents.recordCount() << " documents: "
                        << (problems.count() == 0
                                ? "all there"
                                : QStringLiteral("%1 problems").arg(problems.count()))
                        << Qt::endl;
    return problems.count() == 0 ? 0 : 1;
}

} // namespace

// Exits 2 when the arguments fit neither form, and 1 when a DataError escapes.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("run"))
            return run(args.mid(2));
        if (args.size() == 5 && args[1] == QLatin1String("check"))
            return check(args[2], args.mid(3));
    } catch (const DataError& e) {
        QTextStream(stderr) << e.text() << Qt::endl;
        return 1;
    }
    QTextStream(stderr) << "usage: postdriver run DOC_A DOC_B | postdriver check REPORT DOC_A DOC_B"
                        << Qt::endl;
    return 2;
}
