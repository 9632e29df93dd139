/*
 * Drives DataSet, a cursor over one table's records, through navigation, the Browse, Edit and
 * Insert states, when a pending edit is posted or dropped, locate, bookmarks, checks made on post,
 * late-read long text and binary values copied to files and devices, control signals, and
 * DataSetGroup. init gives every test a fresh TestHome, an open Database and an open People data
 * set, and cleanup destroys them in reverse order. What reached the file is read back with
 * storedColumn through a second opened database. Whether anything was written at all is measured
 * with sqlite3_total_changes on the shared handle.
 */
#include "store/Currency.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/DataSetGroup.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/support/FailDevice.h"
#include "tests/support/TestHome.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace hl;
using hl::test::FailDevice;
using hl::test::TestHome;

namespace {

const QString kPeople = QStringLiteral("People");

QString name(const DataSet& set) {
    return set.fieldByName(QStringLiteral("First Name")).asString();
}

// Appends and posts one record per name, with a last name made of the first name plus "son"; the
// data set is left on the last record posted.
void addPeople(DataSet& people, const QStringList& firstNames) {
    for (const QString& first : firstNames) {
        people.append();
        people.fieldByName(QStringLiteral("First Name")).setAsString(first);
        people.fieldByName(QStringLiteral("Last Name")).setAsString(first + QStringLiteral("son"));
        people.post();
    }
}

// What the file holds for a column, read past the data set.
QStringList storedColumn(const TestHome& home, const QString& table, const QString& column) {
    const auto db = home.open();
    DataSet set(db.get(), table);
    set.open();
    QStringList values;
    for (set.first(); !set.eof(); set.next())
        values.append(set.fieldByName(column).asString());
    return values;
}

// Returns false on a short write, so callers can wrap it in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Random content makes any lost or misplaced byte in a copy show up in a comparison.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editOnEmptyTableStartsNewRecord();
    void postAssignsKeysFromTheDatabase();
    void navigation();
    void movingPostsPendingEdit();
    void refreshKeepsCurrentRecordAndPostsEdit();
    void refreshSeesOtherWriters();
    void locate_data();
    void locate();
    void locatePostsPendingEdit();
    void onlyChangedRecordsAreWritten_data();
    void onlyChangedRecordsAreWritten();
    void droppedRecordKeepsTheChosenOne();
    void cancelRestores();
    void removeRecords();
    void valueKeptOnFirstRecord_data();
    void valueKeptOnFirstRecord();
    void newRecordsLast();
    void longTextIsReadWhenAskedFor();
    void bookmarks();
    void refusedValues_data();
    void refusedValues();
    void typedValuesRoundTrip();
    void modelNumberColumn();
    void missingTableOrColumn_data();
    void missingTableOrColumn();
    void tableNameOnlyWhileClosed();
    void closeDropsEdit();
    void controlUpdates();
    void updateRecordComesBeforeTheWrite();
    void binaryStreams_data();
    void binaryStreams();
    void binaryNotInSnapshot();
    void unpostedValueSavesAsStaged_data();
    void unpostedValueSavesAsStaged();
    void binaryTooLarge();
    void unreadableFileLeavesNothing();
    void saveToUnwritablePath();
    void deviceFailingHalfWay_data();
    void deviceFailingHalfWay();
    void groupPostsEveryTableThoughOneRefuses();

private:
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DataSet> people_;
};

void TestDataSet::init() {
    home_ = std::make_unique<TestHome>();
    db_ = home_->open();
    people_ = std::make_unique<DataSet>(db_.get(), kPeople, schema::people());
    people_->open();
}

// Reverse order of creation: people_ holds db_'s raw pointer, and db_ is closed before home_ is
// destroyed.
void TestDataSet::cleanup() {
    people_.reset();
    db_.reset();
    home_.reset();
}

// Edit on an empty table starts a new record instead of failing; posting it returns to Browse and
// stores one row.
void TestDataSet::editOnEmptyTableStartsNewRecord() {
    QCOMPARE(people_->recordCount(), 0);
    QVERIFY(people_->bof() && people_->eof());
    people_->edit();
    QCOMPARE(people_->state(), DataSet::State::Insert);
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Ann"));
    people_->post();
    QCOMPARE(people_->state(), DataSet::State::Browse);
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("First Name")),
             QStringList{QStringLiteral("Ann")});
}

// Keys come from the database on post and are positive and rising, so Ann's is below Bob's; column
// 0 of value() is the key. The key field itself refuses a value.
void TestDataSet::postAssignsKeysFromTheDatabase() {
    addPeople(*people_, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    const int first = people_->value(0, 0).toInt();
    const int second = people_->value(1, 0).toInt();
    QVERIFY(first > 0);
    QVERIFY(second > first);
    QCOMPARE(people_->fieldByName(QStringLiteral("People ID")).value().toInt(), second);
    QVERIFY_THROWS_EXCEPTION(DataError,
                             people_->fieldByName(QStringLiteral("People ID")).setValue(5));
    // Typing into a field of a browsed record puts it into edit.
    people_->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("B"));
    QCOMPARE(people_->state(), DataSet::State::Edit);
}

// bof and eof are flags, not positions. first() and last() set them, a move that cannot go further
// sets them and keeps the record, and a move that succeeds clears them. That is why eof is true on
// C after last(), yet the walk below still reaches C and stops only when next() fails from it.
void TestDataSet::navigation() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->first();
    QVERIFY(people_->bof());
    QVERIFY(!people_->eof());
    QCOMPARE(name(*people_), QStringLiteral("A"));
    people_->prior();
    QVERIFY(people_->bof());
    QCOMPARE(name(*people_), QStringLiteral("A"));
    people_->next();
    QVERIFY(!people_->bof() && !people_->eof());
    QCOMPARE(name(*people_), QStringLiteral("B"));
    people_->last();
    QVERIFY(people_->eof());
    QCOMPARE(name(*people_), QStringLiteral("C"));
    people_->next();
    QVERIFY(people_->eof());
    QCOMPARE(name(*people_), QStringLiteral("C"));

    QStringList walked;
    for (people_->first(); !people_->eof(); people_->next())
        walked.append(name(*people_));
    QCOMPARE(walked, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

// Leaving a record in edit posts it: after next() the state is Browse and the nickname is already
// in the file.
void TestDataSet::movingPostsPendingEdit() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B")});
    people_->first();
    people_->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("Ace"));
    people_->next();
    QCOMPARE(people_->state(), DataSet::State::Browse);
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("Nickname")).first(),
             QStringLiteral("Ace"));
}

// refresh posts the edit first, then reloads and keeps the record index, 1 here.
void TestDataSet::refreshKeepsCurrentRecordAndPostsEdit() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->moveTo(1);
    people_->fieldByName(QStringLiteral("Nickname")).setAsString(QStringLiteral("Bee"));
    people_->refresh();
    QCOMPARE(people_->state(), DataSet::State::Browse);
    QCOMPARE(people_->recordIndex(), 1);
    QCOMPARE(people_->fieldByName(QStringLiteral("Nickname")).asString(), QStringLiteral("Bee"));
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("Nickname")).at(1),
             QStringLiteral("Bee"));
}

// Another data set on the same connection removes C and adds D. After refresh this one still has
// three records, and index 2, where it was, now holds D.
void TestDataSet::refreshSeesOtherWriters() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->last();
    {
        DataSet other(db_.get(), kPeople, schema::people());
        other.open();
        other.last();
        other.remove();
        addPeople(other, {QStringLiteral("D")});
    }
    QCOMPARE(people_->recordCount(), 3);
    people_->refresh();
    QCOMPARE(people_->recordCount(), 3);
    // The current record is gone: the data set stays at the same position.
    QCOMPARE(people_->recordIndex(), 2);
    QCOMPARE(name(*people_), QStringLiteral("D"));
}

// A partial match picks the first matching name in ascending order with case ignored. For "jo" the
// matches John, joan and Jo sort as Jo, joan, John, so Jo is found although John comes first in
// the table. Without partial, the whole value must match.
void TestDataSet::locate_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("found");
    const QStringList j{QStringLiteral("John"), QStringLiteral("joan"), QStringLiteral("Bill"),
                        QStringLiteral("Jo")};
    QTest::newRow("first in ascending order, not table order") << j << "jo" << true << "Jo";
    QTest::newRow("Joan before John") << j << "JO" << true << "Jo";
    QTest::newRow("prefix narrows") << j << "Joh" << true << "John";
    QTest::newRow("case ignored") << j << "JOAN" << true << "joan";
    QTest::newRow("equal value matches") << j << "Bill" << true << "Bill";
    QTest::newRow("whole value only") << j << "Jo" << false << "Jo";
    QTest::newRow("whole value miss") << j << "Joa" << false << QString();
    QTest::newRow("miss") << j << "Zed" << true << QString();
    QTest::newRow("empty table") << QStringList() << "A" << true << QString();
}

// The cursor starts on record 2 so that a miss can show the position stays unchanged.
void TestDataSet::locate() {
    QFETCH(QStringList, names);
    QFETCH(QString, key);
    QFETCH(bool, partial);
    QFETCH(QString, found);
    addPeople(*people_, names);
    people_->moveTo(2);
    const int before = people_->recordIndex();
    const bool hit = people_->locate(QStringLiteral("First Name"), key, partial);
    QCOMPARE(hit, !found.isEmpty());
    if (hit)
        QCOMPARE(name(*people_), found);
    else
        QCOMPARE(people_->recordIndex(), before);
}

// The edit to Zoe is posted before the search, so Ann no longer exists and the miss ends in
// Browse; the next search finds Zoe at index 0.
void TestDataSet::locatePostsPendingEdit() {
    addPeople(*people_, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    people_->first();
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Zoe"));
    QVERIFY(!people_->locate(QStringLiteral("First Name"), QStringLiteral("Ann")));
    QCOMPARE(people_->state(), DataSet::State::Browse);
    QVERIFY(people_->locate(QStringLiteral("First Name"), QStringLiteral("zo")));
    QCOMPARE(people_->recordIndex(), 0);
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("First Name")).first(),
             QStringLiteral("Zoe"));
}

// Each of six ways of leaving a record is tried on an untouched new record, a typed new record and
// an edited one, and only a real change is written. A new record typed and then erased, or an edit
// set back to the stored value, writes nothing.
void TestDataSet::onlyChangedRecordsAreWritten_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("written");
    for (const char* way : {"post", "next", "refresh", "locate", "first", "checkBrowseMode"}) {
        QTest::addRow("untouched new record, %s", way) << "insert" << QStringList() << way << false;
        QTest::addRow("typed new record, %s", way) << "insert" << QStringList{"Ace"} << way << true;
        QTest::addRow("edited record, %s", way) << "edit" << QStringList{"Ace"} << way << true;
    }
    QTest::newRow("new record typed, then erased")
        << "insert" << QStringList{"Ace", ""} << "post" << false;
    QTest::newRow("edit back to the stored value")
        << "edit" << QStringList{"Ace", ""} << "post" << false;
    QTest::newRow("edit with nothing set") << "edit" << QStringList() << "next" << false;
}

void TestDataSet::onlyChangedRecordsAreWritten() {
    QFETCH(QString, start);
    QFETCH(QStringList, typed);
    QFETCH(QString, leave);
    QFETCH(bool, written);
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B")});
    people_->first();
    // sqlite3_total_changes counts every row this connection has changed since it opened, so a
    // larger value afterwards means the record was written.
    const int changesBefore = sqlite3_total_changes(db_->handle());

    // insert() on the first record puts the new one at index 0; edit() changes record A.
    if (start == "insert")
        people_->insert();
    else
        people_->edit();
    for (const QString& value : typed)
        people_->fieldByName(QStringLiteral("Nickname")).setAsString(value);
    if (leave == "post")
        people_->post();
    else if (leave == "next")
        people_->next();
    else if (leave == "refresh")
        people_->refresh();
    else if (leave == "locate")
        people_->locate(QStringLiteral("First Name"), QStringLiteral("B"));
    else if (leave == "first")
        people_->first();
    else
        people_->checkBrowseMode();

    QCOMPARE(people_->state(), DataSet::State::Browse);
    QCOMPARE(sqlite3_total_changes(db_->handle()) > changesBefore, written);
    // Only a typed new record adds a row, giving three records; every other case stays at two.
    const int records = start == "insert" && written ? 3 : 2;
    QCOMPARE(people_->recordCount(), records);
    const QStringList stored = storedColumn(*home_, kPeople, QStringLiteral("Nickname"));
    QCOMPARE(stored.size(), records);
    QCOMPARE(stored.contains(QStringLiteral("Ace")), written);
}

// Choosing another record while a new one is left empty lands on the record chosen, though
// the empty one is dropped on the way.
void TestDataSet::droppedRecordKeepsTheChosenOne() {
    // Trace: inserting at A gives new, A, B, C, and moveTo(2) aims at B. The empty record is
    // dropped and B is reached at its new index 1. The second insert, at C, gives A, B, new, C,
    // and moveTo(0) still lands on A.
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->first();
    people_->insert();
    QCOMPARE(people_->recordCount(), 4);
    people_->moveTo(2);
    QCOMPARE(people_->recordCount(), 3);
    QCOMPARE(name(*people_), QStringLiteral("B"));
    people_->moveTo(2);
    people_->insert();
    people_->moveTo(0);
    QCOMPARE(name(*people_), QStringLiteral("A"));
}

// cancel puts back an edited value. For a new record it removes the record and returns to the one
// that held its index, Bob, and nothing reaches the file.
void TestDataSet::cancelRestores() {
    addPeople(*people_, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    people_->first();
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Changed"));
    people_->cancel();
    QCOMPARE(name(*people_), QStringLiteral("Ann"));

    people_->moveTo(1);
    people_->insert();
    QCOMPARE(people_->recordCount(), 3);
    QCOMPARE(people_->recordIndex(), 1);
    people_->cancel();
    QCOMPARE(people_->recordCount(), 2);
    QCOMPARE(name(*people_), QStringLiteral("Bob"));
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("First Name")).size(), 2);
}

// Removing lands on the next record, or on the one before when the last is removed. B goes to C, C
// goes to A, and removing A leaves an empty set at eof, where a further remove throws.
void TestDataSet::removeRecords() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->moveTo(1);
    people_->remove();
    QCOMPARE(name(*people_), QStringLiteral("C"));
    people_->remove();
    QCOMPARE(name(*people_), QStringLiteral("A"));
    people_->remove();
    QVERIFY(people_->isEmpty());
    QVERIFY(people_->eof());
    QVERIFY_THROWS_EXCEPTION(DataError, people_->remove());
    QVERIFY(storedColumn(*home_, kPeople, QStringLiteral("First Name")).isEmpty());
}

void TestDataSet::valueKeptOnFirstRecord_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<QStringList>("keptAfter");
    // The last name of the first record is the one kept; the others are blank.
    QTest::newRow("first of three moves it to the second")
        << QStringList{"A", "B", "C"} << 0 << QStringList{"B", "C"} << QStringList{"Kept", ""};
    QTest::newRow("a later record leaves it")
        << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "C"} << QStringList{"Kept", ""};
    QTest::newRow("the last one left is refused")
        << QStringList{"A"} << 0 << QStringList{"A"} << QStringList{"Kept"};
}

// keepOnFirstRecord names a column whose value must stay on the first record. Removing the first
// record moves the value to the new first, and removing another record leaves it. Removing the
// only record throws with exactly the given text and removes nothing.
void TestDataSet::valueKeptOnFirstRecord() {
    QFETCH(QStringList, names);
    QFETCH(int, removed);
    QFETCH(QStringList, namesAfter);
    QFETCH(QStringList, keptAfter);
    const QString kept = QStringLiteral("Last Name");
    const QString refusal = QStringLiteral("The last record keeps the table's value.");
    // Only the record of the first name gets "Kept"; the others get an empty value.
    for (const QString& first : names) {
        people_->append();
        people_->fieldByName(QStringLiteral("First Name")).setAsString(first);
        people_->fieldByName(kept).setAsString(first == names.first() ? QStringLiteral("Kept")
                                                                      : QString());
        people_->post();
    }
    people_->keepOnFirstRecord(kept, refusal);
    people_->moveTo(removed);
    if (names.size() == 1) {
        try {
            people_->remove();
            QFAIL("the only record was removed");
        } catch (const DataError& e) {
            QCOMPARE(e.text(), refusal);
        }
    } else {
        people_->remove();
    }
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("First Name")), namesAfter);
    QCOMPARE(storedColumn(*home_, kPeople, kept), keptAfter);
    // The data set shows what is stored.
    people_->first();
    QCOMPARE(people_->fieldByName(kept).asString(), keptAfter.first());
}

// With setNewRecordsLast(true), insert places the new record at the end even from the first
// record, index 2 here, and it stays last after refresh.
void TestDataSet::newRecordsLast() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B")});
    people_->setNewRecordsLast(true);
    people_->first();
    people_->insert();
    QCOMPARE(people_->recordIndex(), 2);
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("C"));
    people_->post();
    people_->prior();
    QCOMPARE(name(*people_), QStringLiteral("B"));
    people_->refresh();
    people_->last();
    QCOMPARE(name(*people_), QStringLiteral("C"));
}

// A and B get notes and C gets none. The fresh data set does not load the long text with the
// table. It shows a placeholder, reads a row's text the first time it is asked for, and keeps that
// text until refresh.
void TestDataSet::longTextIsReadWhenAskedFor() {
    const QString notes = QStringLiteral("Notes");
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (int i : {0, 1}) {
        people_->moveTo(i);
        people_->fieldByName(notes).setAsString(QStringLiteral("notes of %1").arg(name(*people_)));
        people_->post();
    }
    DataSet fresh(db_.get(), kPeople, schema::people());
    fresh.open();
    const int column = fresh.fieldByName(notes).index();
    // Placeholders come from what was read with the table.
    QCOMPARE(fresh.displayText(0, column), QStringLiteral("(MEMO)"));
    // A and B have notes and show the upper-case placeholder; C has none and shows the lower-case
    // one.
    QCOMPARE(fresh.displayText(2, column), QStringLiteral("(memo)"));
    // Another row posted meanwhile: a text read late is the one of its own row.
    fresh.append();
    fresh.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("D"));
    fresh.fieldByName(notes).setAsString(QStringLiteral("notes of D"));
    fresh.post();
    // After D is appended, record 1 still reads B's text, and records 0 and 3 read their own.
    fresh.moveTo(1);
    QCOMPARE(fresh.fieldByName(notes).asString(), QStringLiteral("notes of B"));
    QCOMPARE(fresh.value(0, column).toString(), QStringLiteral("notes of A"));
    QCOMPARE(fresh.value(3, column).toString(), QStringLiteral("notes of D"));
    // Not read with the table: a change made after it was read shows when first asked for.
    {
        const auto other = home_->open();
        other->exec("UPDATE People SET Notes='changed' WHERE \"First Name\"='A'");
    }
    QCOMPARE(fresh.value(0, column).toString(), QStringLiteral("notes of A")); // read already
    fresh.refresh();
    fresh.moveTo(0);
    QCOMPARE(fresh.fieldByName(notes).asString(), QStringLiteral("changed"));
    // An edit of another column keeps the text; an edit of the text stores it.
    fresh.moveTo(1);
    fresh.edit();
    fresh.fieldByName(QStringLiteral("Last Name")).setAsString(QStringLiteral("Other"));
    fresh.post();
    QCOMPARE(storedColumn(*home_, kPeople, notes).at(1), QStringLiteral("notes of B"));
    fresh.edit();
    fresh.fieldByName(notes).setAsString(QStringLiteral("new notes"));
    fresh.post();
    QCOMPARE(storedColumn(*home_, kPeople, notes).at(1), QStringLiteral("new notes"));
}

// A bookmark finds its record again after moves and a refresh. Once that record is removed,
// gotoBookmark returns false and the cursor stays where it was; an empty Bookmark never matches.
void TestDataSet::bookmarks() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    people_->moveTo(1);
    const Bookmark mark = people_->bookmark();
    people_->last();
    people_->refresh();
    QVERIFY(people_->gotoBookmark(mark));
    QCOMPARE(name(*people_), QStringLiteral("B"));
    people_->remove();
    people_->first();
    QVERIFY(!people_->gotoBookmark(mark));
    QCOMPARE(name(*people_), QStringLiteral("A"));
    QVERIFY(!people_->gotoBookmark(Bookmark{}));
}

// The values are taken when typed and refused at post. Title is VARCHAR(5) and "Professor" has 9
// characters, HotKey1 is SMALLINT and 40000 is above 32767, and the date, amount and number do not
// parse.
void TestDataSet::refusedValues_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::newRow("text longer than its column") << "People"
                                                 << "Title"
                                                 << "Professor";
    QTest::newRow("date that does not parse") << "People"
                                              << "Birthdate"
                                              << "31/31/31";
    QTest::newRow("small integer out of range") << "Diary"
                                                << "HotKey1"
                                                << "40000";
    QTest::newRow("amount that does not parse") << "Household Inventory"
                                                << "Purchase Price"
                                                << "12,50 EUR";
    QTest::newRow("number that does not parse") << "Privacy"
                                                << "Shares Owned"
                                                << "many";
}

// The data set is opened without a field list. The failed post must name the column, keep the
// record in Insert with the typed value, and store nothing; cancel then drops the new record.
void TestDataSet::refusedValues() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    DataSet set(db_.get(), table);
    set.open();
    const int before = set.recordCount();
    set.append();
    set.fieldByName(column).setAsString(value);
    try {
        set.post();
        QFAIL("the post went through");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(column), qPrintable(e.text()));
    }
    QCOMPARE(set.state(), DataSet::State::Insert);
    QCOMPARE(set.fieldByName(column).asString(), value);
    QCOMPARE(storedColumn(*home_, table, column).size(), before);
    set.cancel();
    QCOMPARE(set.recordCount(), before);
}

// Values are written through one connection and read back through another. Currency keeps four
// decimals, so "0.1" is stored as 1000 units and shown as "0.10". The cash value is
// 9223372036854775807 units, the largest qint64, divided by 10000. The double 0.1 + 0.2 shows as
// "0.3", and a column never set reads as null.
void TestDataSet::typedValuesRoundTrip() {
    DataSet items(db_.get(), QStringLiteral("Household Inventory"), schema::householdInventory());
    items.open();
    items.append();
    items.fieldByName(QStringLiteral("Purchase Price")).setAsString(QStringLiteral("0.1"));
    items.fieldByName(QStringLiteral("Date Purchased"))
        .setAsString(QStringLiteral("2024-02-29 13:45"));
    items.fieldByName(QStringLiteral("Insured")).setValue(true);
    items.post();
    DataSet privacy(db_.get(), QStringLiteral("Privacy"), schema::privacy());
    privacy.open();
    privacy.append();
    privacy.fieldByName(QStringLiteral("Shares Owned")).setValue(0.1 + 0.2);
    privacy.fieldByName(QStringLiteral("Cash")).setAsString(QStringLiteral("922337203685477.5807"));
    privacy.post();

    const auto db = home_->open();
    DataSet again(db.get(), QStringLiteral("Household Inventory"), schema::householdInventory());
    again.open();
    QCOMPARE(again.fieldByName(QStringLiteral("Purchase Price")).value().value<Currency>().units(),
             qint64(1000));
    QCOMPARE(again.fieldByName(QStringLiteral("Purchase Price")).asString(),
             QStringLiteral("0.10"));
    QCOMPARE(again.fieldByName(QStringLiteral("Date Purchased")).value().toDateTime(),
             QDateTime(QDate(2024, 2, 29), QTime(13, 45)));
    QCOMPARE(again.fieldByName(QStringLiteral("Insured")).value(), QVariant(true));
    QVERIFY(again.fieldByName(QStringLiteral("Description")).isNull());
    DataSet privacyAgain(db.get(), QStringLiteral("Privacy"), schema::privacy());
    privacyAgain.open();
    QCOMPARE(privacyAgain.fieldByName(QStringLiteral("Shares Owned")).asString(),
             QStringLiteral("0.3"));
    QCOMPARE(privacyAgain.fieldByName(QStringLiteral("Cash")).asString(),
             QStringLiteral("922337203685477.5807"));
}

// Field names are matched as the table has them: "Mode lNumber" is found and "Model Number" is
// not; findField gives nothing for an unknown name, while fieldByName throws.
void TestDataSet::modelNumberColumn() {
    DataSet items(db_.get(), QStringLiteral("Household Inventory"), schema::householdInventory());
    items.open();
    QVERIFY(items.findField(QStringLiteral("Mode lNumber")));
    QVERIFY(!items.findField(QStringLiteral("Model Number")));
    QVERIFY_THROWS_EXCEPTION(DataError, items.fieldByName(QStringLiteral("Model Number")));
}

void TestDataSet::missingTableOrColumn_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing table") << "Contacts"
                                   << "no such table: Contacts";
    QTest::newRow("missing declared column") << "Shrunk"
                                             << "no such column: Hobbies";
    QTest::newRow("column of another kind") << "Retyped"
                                            << "Column \"Birthdate\" of table \"Retyped\"";
}

// Two tables are made from the People schema through declaredTypeFor: Shrunk lacks Hobbies, and
// Retyped declares Birthdate with the memo type. Opening either one, or the missing Contacts, with
// the full People schema must throw the row's message. The set must then be inactive with no
// records.
void TestDataSet::missingTableOrColumn() {
    QFETCH(QString, table);
    QFETCH(QString, message);
    QStringList columns;
    for (const auto& field : schema::people()) {
        if (table == QLatin1String("Shrunk") && field.name == QLatin1String("Hobbies"))
            continue;
        FieldDef def = field;
        if (table == QLatin1String("Retyped") && field.name == QLatin1String("Birthdate"))
            def.kind = FieldKind::Memo;
        columns.append(QLatin1Char('"') + def.name + QStringLiteral("\" ") + declaredTypeFor(def));
    }
    db_->exec(QStringLiteral("CREATE TABLE \"Shrunk\" (%1)")
                  .arg(columns.join(QLatin1Char(',')))
                  .toUtf8()
                  .constData());
    db_->exec(QStringLiteral("CREATE TABLE \"Retyped\" (%1)")
                  .arg(columns.join(QLatin1Char(',')))
                  .toUtf8()
                  .constData());
    DataSet set(db_.get(), table, schema::people());
    try {
        set.open();
        QFAIL("the data set opened");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
    QVERIFY(!set.isActive());
    QCOMPARE(set.recordCount(), 0);
}

// setTableName throws while the set is open and works once it is closed. A record added to A does
// not follow the data set to B.
void TestDataSet::tableNameOnlyWhileClosed() {
    DataSet folder(db_.get(), QStringLiteral("A"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Document Name")).setAsString(QStringLiteral("In A"));
    folder.post();
    QVERIFY_THROWS_EXCEPTION(DataError, folder.setTableName(QStringLiteral("B")));
    folder.close();
    folder.setTableName(QStringLiteral("B"));
    folder.open();
    QCOMPARE(folder.tableName(), QStringLiteral("B"));
    QCOMPARE(folder.recordCount(), 0);
}

// close drops an edit in progress without posting it, so Ann is read back after reopening; a data
// set never opened refuses edit.
void TestDataSet::closeDropsEdit() {
    addPeople(*people_, {QStringLiteral("Ann")});
    people_->fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Dropped"));
    people_->close();
    QVERIFY(!people_->isActive());
    people_->open();
    QCOMPARE(name(*people_), QStringLiteral("Ann"));
    QVERIFY_THROWS_EXCEPTION(DataError, DataSet(db_.get(), kPeople).edit());
}

// disableControls calls nest, so two need two enableControls before signals return, and while
// disabled, moves emit nothing. The enable that ends the nesting sends one recordMoved and one
// dataSetChanged. An enable with nothing disabled emits nothing and does not offset later
// disables.
void TestDataSet::controlUpdates() {
    addPeople(*people_, {QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy moved(people_.get(), &DataSet::recordMoved);
    QSignalSpy changed(people_.get(), &DataSet::dataSetChanged);
    people_->enableControls();
    QCOMPARE(moved.count() + changed.count(), 0);

    people_->disableControls();
    people_->disableControls();
    people_->last();
    people_->first();
    QCOMPARE(moved.count(), 0);
    people_->enableControls();
    QCOMPARE(moved.count(), 0);
    people_->enableControls();
    QCOMPARE(moved.count(), 1);
    QCOMPARE(changed.count(), 1);
    people_->enableControls();
    QCOMPARE(moved.count(), 1);
}

// post emits updateRecord before writing, so a value a handler sets then is stored even though
// nothing was typed after edit().
void TestDataSet::updateRecordComesBeforeTheWrite() {
    addPeople(*people_, {QStringLiteral("Ann")});
    // A bound control holding typed text writes it when asked, before the row is written.
    connect(people_.get(), &DataSet::updateRecord, this, [this] {
        people_->fieldByName(QStringLiteral("Nickname"))
            .setAsString(QStringLiteral("from control"));
    });
    people_->edit();
    people_->post();
    QCOMPARE(storedColumn(*home_, kPeople, QStringLiteral("Nickname")).first(),
             QStringLiteral("from control"));
}

// fromFile chooses loadFromFile over loadFromBytes. The NUL row keeps zero bytes inside the value,
// and the largest row spans several megabytes.
void TestDataSet::binaryStreams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("one byte") << QByteArray("x") << true;
    QTest::newRow("NUL bytes") << QByteArray("\0a\0\0b\xff", 6) << true;
    QTest::newRow("several MB") << randomBytes(5 * 1024 * 1024 + 7) << true;
    QTest::newRow("picture bytes") << randomBytes(70000) << false;
}

// The size is known before post. Read back through another connection, the display is "(blob)" for
// an empty value and "(BLOB)" otherwise, and both saveToFile and readBlob return the bytes
// unchanged.
void TestDataSet::binaryStreams() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromFile);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    QVERIFY(writeFile(source, bytes));

    DataSet folder(db_.get(), QStringLiteral("C"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Document Name")).setAsString(QStringLiteral("doc"));
    Field& data = folder.fieldByName(QStringLiteral("Data"));
    if (fromFile)
        data.loadFromFile(source);
    else
        data.loadFromBytes(bytes);
    QCOMPARE(data.blobSize(), bytes.size());
    folder.post();

    const auto db = home_->open();
    DataSet again(db.get(), QStringLiteral("C"));
    again.open();
    Field& stored = again.fieldByName(QStringLiteral("Data"));
    QCOMPARE(stored.blobSize(), bytes.size());
    QCOMPARE(stored.displayText(),
             bytes.isEmpty() ? QStringLiteral("(blob)") : QStringLiteral("(BLOB)"));
    const QString target = dir.filePath(QStringLiteral("copy.bin"));
    stored.saveToFile(target);
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == bytes);
    // A decrypted copy is its owner's only.
    const auto userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFile::permissions(target) & ~userBits, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(stored.readBlob() == bytes);
}

// value() of a binary column gives its size, 100000 here, not its bytes.
void TestDataSet::binaryNotInSnapshot() {
    DataSet folder(db_.get(), QStringLiteral("D"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Data")).loadFromBytes(QByteArray(100000, 'a'));
    folder.post();
    QCOMPARE(folder.value(0, folder.fieldByName(QStringLiteral("Data")).index()).toLongLong(),
             100000);

    // Replacing the value through the database shows in the data set's next read only.
    db_->exec("UPDATE \"D\" SET \"Data\" = x'0102'");
    QCOMPARE(folder.fieldByName(QStringLiteral("Data")).readBlob(), QByteArray("\x01\x02"));
    folder.refresh();
    QCOMPARE(folder.fieldByName(QStringLiteral("Data")).blobSize(), 2);
}

void TestDataSet::unpostedValueSavesAsStaged_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("file chosen") << true;
    QTest::newRow("bytes given") << false;
}

// Saving a value not yet posted writes the staged bytes, whether they came from a file or from
// memory, and leaves the record in Insert.
void TestDataSet::unpostedValueSavesAsStaged() {
    QFETCH(bool, fromFile);
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 5);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    QVERIFY(writeFile(source, bytes));
    DataSet folder(db_.get(), QStringLiteral("H"));
    folder.open();
    folder.append();
    Field& data = folder.fieldByName(QStringLiteral("Data"));
    if (fromFile)
        data.loadFromFile(source);
    else
        data.loadFromBytes(bytes);
    const QString target = dir.filePath(QStringLiteral("copy.bin"));
    data.saveToFile(target);
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == bytes);
    QCOMPARE(folder.state(), DataSet::State::Insert);
}

// SQLITE_LIMIT_LENGTH is set to 1000 on this test's connection. A 1001-byte file is refused with
// "too large" when loaded and leaves the field at size 0, and the same bytes given directly are
// refused too.
void TestDataSet::binaryTooLarge() {
    sqlite3_limit(db_->handle(), SQLITE_LIMIT_LENGTH, 1000);
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    QVERIFY(writeFile(big, QByteArray(1001, 'x')));
    DataSet folder(db_.get(), QStringLiteral("E"));
    folder.open();
    folder.append();
    try {
        folder.fieldByName(QStringLiteral("Data")).loadFromFile(big);
        QFAIL("a file over the limit was taken");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(QLatin1String("too large")), qPrintable(e.text()));
    }
    QCOMPARE(folder.fieldByName(QStringLiteral("Data")).blobSize(), 0);
    QVERIFY_THROWS_EXCEPTION(
        DataError, folder.fieldByName(QStringLiteral("Data")).loadFromBytes(QByteArray(1001, 'x')));
}

// Bytes from a file are read only at post. Removing the file before post makes post throw
// FileError, keep Insert and store no row, not even the document name. Loading a missing file
// throws FileError at once.
void TestDataSet::unreadableFileLeavesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.bin"));
    QVERIFY(writeFile(path, QByteArray(3000, 'x')));
    DataSet folder(db_.get(), QStringLiteral("F"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Document Name")).setAsString(QStringLiteral("doc"));
    folder.fieldByName(QStringLiteral("Data")).loadFromFile(path);
    QFile::remove(path);
    QVERIFY_THROWS_EXCEPTION(FileError, folder.post());
    QCOMPARE(folder.state(), DataSet::State::Insert);
    QVERIFY(storedColumn(*home_, QStringLiteral("F"), QStringLiteral("Document Name")).isEmpty());

    QVERIFY_THROWS_EXCEPTION(FileError,
                             folder.fieldByName(QStringLiteral("Data")).loadFromFile(path));
}

// Files cannot be created in /proc, so saveToFile throws a FileError whose text names the target.
void TestDataSet::saveToUnwritablePath() {
    DataSet folder(db_.get(), QStringLiteral("G"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Data")).loadFromBytes("abc");
    folder.post();
    const QString target = QStringLiteral("/proc/hearthledger-cannot-write-here");
    try {
        folder.fieldByName(QStringLiteral("Data")).saveToFile(target);
        QFAIL("wrote into /proc");
    } catch (const FileError& e) {
        QVERIFY2(e.text().contains(target), qPrintable(e.text()));
    }
}

void TestDataSet::deviceFailingHalfWay_data() {
    QTest::addColumn<QString>("staged"); // what the record holds when it is written out
    QTest::newRow("stored value") << "stored";
    QTest::newRow("file chosen, not posted") << "file";
    QTest::newRow("bytes given, not posted") << "bytes";
}

// The device takes limit bytes and then fails with FailDevice::reason(). 3 << 20 is 3145728, so
// limit is 1572864 + 7 = 1572871, halfway through. The device must hold exactly the first 1572871
// bytes of the value the record holds, and the failure changes neither the state nor the stored
// bytes.
void TestDataSet::deviceFailingHalfWay() {
    QFETCH(QString, staged);
    // A document that already has bytes, more than one piece of the copy long.
    const QByteArray stored = randomBytes(3 << 20);
    const QByteArray other = randomBytes(3 << 20);
    DataSet folder(db_.get(), QStringLiteral("H"));
    folder.open();
    folder.append();
    folder.fieldByName(QStringLiteral("Data")).loadFromBytes(stored);
    folder.post();
    Field& data = folder.fieldByName(QStringLiteral("Data"));
    QTemporaryDir dir;
    // The stored row expects the stored bytes; the file and bytes rows edit first and expect the
    // other bytes.
    const QByteArray expected = staged == QLatin1String("stored") ? stored : other;
    if (staged == QLatin1String("file")) {
        const QString path = dir.filePath(QStringLiteral("other.bin"));
        QVERIFY(writeFile(path, other));
        folder.edit();
        data.loadFromFile(path);
    } else if (staged == QLatin1String("bytes")) {
        folder.edit();
        data.loadFromBytes(other);
    }
    const DataSet::State state = folder.state();

    const qint64 limit = (3 << 20) / 2 + 7;
    FailDevice device(limit);
    try {
        data.saveTo(device);
        QFAIL("the failing device was taken for a whole copy");
    } catch (const DataError& e) {
        QCOMPARE(e.text(), FailDevice::reason());
    }
    QCOMPARE(device.written(), expected.left(limit));
    QCOMPARE(folder.state(), state);
    // Only the file and bytes rows are editing; cancelling drops their staged bytes before the
    // stored ones are compared.
    if (folder.isEditing())
        folder.cancel();
    QCOMPARE(data.readBlob(), stored);
    const auto db = home_->open();
    DataSet fresh(db.get(), QStringLiteral("H"));
    fresh.open();
    QCOMPARE(fresh.fieldByName(QStringLiteral("Data")).readBlob(), stored);
}

// postPendingEdits posts each data set and returns refusals as messages instead of throwing.
// People gives one message, naming Title, and stays in Insert, while the inventory record is
// stored.
void TestDataSet::groupPostsEveryTableThoughOneRefuses() {
    // The table that refuses comes first: the other's edit must still be stored.
    DataSet refusing(db_.get(), kPeople, schema::people());
    refusing.open();
    refusing.append();
    refusing.fieldByName(QStringLiteral("Title")).setAsString(QStringLiteral("Professor"));
    DataSet items(db_.get(), QStringLiteral("Household Inventory"), schema::householdInventory());
    items.open();
    items.append();
    items.fieldByName(QStringLiteral("Item Name")).setAsString(QStringLiteral("Lamp"));

    DataSetGroup group({&refusing, &items});
    const QStringList refused = group.postPendingEdits();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().contains(QLatin1String("Title")), qPrintable(refused.first()));
    QCOMPARE(refusing.state(), DataSet::State::Insert);
    QCOMPARE(items.state(), DataSet::State::Browse);
    QCOMPARE(
        storedColumn(*home_, QStringLiteral("Household Inventory"), QStringLiteral("Item Name")),
        QStringList{QStringLiteral("Lamp")});
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
