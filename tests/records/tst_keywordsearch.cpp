/*
 * Checks records::searchKeyword and records::askKeyword. searchKeyword moves a table's cursor to a
 * record whose search field starts with a keyword; askKeyword keeps prompting until a keyword is
 * typed. Each case builds its table in a new test home from "first|second" strings, using the
 * fields searchRule gives for the book. It leaves the cursor on the last record, then compares the
 * record the search ends on and any message the scripted prompts recorded. A miss leaves the
 * cursor where it was and shows a message for that book. A hit shows none.
 */
#include "records/KeywordSearch.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QtTest>

using namespace hl;
using hl::records::Book;
using hl::test::ScopedPrompts;
using hl::test::TestHome;

namespace {

struct Table {
    QString name;
    QList<FieldDef> fields;
};

// Privacy is served by the return after the switch, which also covers any value the switch does
// not list.
Table tableOf(Book book) {
    switch (book) {
    case Book::People:
        return {QStringLiteral("People"), schema::people()};
    case Book::Documents:
        return {QStringLiteral("A"), {}};
    case Book::Household:
        return {QStringLiteral("Household Inventory"), schema::householdInventory()};
    case Book::Privacy:
        break;
    }
    return {QStringLiteral("Privacy"), schema::privacy()};
}

// The current record's values in the searched fields, "first|second".
QString current(const DataSet& set, Book book) {
    QStringList values;
    for (const QString& field : records::searchRule(book).fields)
        values.append(set.fieldByName(field).asString());
    return values.join(QLatin1Char('|'));
}

} // namespace

class TestKeywordSearch : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void emptyAnswersAskAgain();
    void pendingEditIsPostedFirst();
    void sameResultTwice();
};

void TestKeywordSearch::search_data() {
    QTest::addColumn<int>("book");
    // Records as "first field|second field", in table order; the last one is current.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("found"); // the current record afterwards
    QTest::addColumn<QString>("message");

    const int people = int(Book::People);
    const QString noName = QStringLiteral("Name could not be found.");
    // The first field is tried across all records before the second. "Jo" finds John's first name
    // even though Johnson's last name also starts with it.
    QTest::newRow("first name before last name")
        << people << QStringList{"Amy|Johnson", "John|Smith", "Zoe|Young"} << "Jo"
        << "John|Smith" << QString();
    // Among several matches, the one whose value sorts first wins whatever the table order, so
    // Joan beats John.
    QTest::newRow("Joan before John, table order John first")
        << people << QStringList{"John|A", "Joan|B", "Zoe|C"} << "Jo"
        << "Joan|B" << QString();
    QTest::newRow("Joan before John, table order Joan first")
        << people << QStringList{"Joan|B", "John|A", "Zoe|C"} << "Jo"
        << "Joan|B" << QString();
    QTest::newRow("last name when no first name matches")
        << people << QStringList{"Amy|Jones", "Bob|Smith", "Zoe|Young"} << "Smi"
        << "Bob|Smith" << QString();
    QTest::newRow("whole value matches")
        << people << QStringList{"Amy|Jones", "Bob|Smith", "Zoe|Young"} << "Smith"
        << "Bob|Smith" << QString();
    // The keyword must be a prefix of the value, so a keyword longer than the value misses.
    QTest::newRow("longer than the value misses")
        << people << QStringList{"Amy|Jones", "Zoe|Smith"} << "Smiths"
        << "Zoe|Smith" << noName;
    QTest::newRow("people miss keeps the record")
        << people << QStringList{"Amy|Jones", "Bob|Smith"} << "Xavier"
        << "Bob|Smith" << noName;
    // The percent sign has no special meaning and matches only a value that starts with it.
    QTest::newRow("wildcards are plain text")
        << people << QStringList{"Amy|Jones", "Bob|Smith"} << "%"
        << "Bob|Smith" << noName;

    const int household = int(Book::Household);
    const QString noItem = QStringLiteral("Item could not be found.");
    QTest::newRow("item name before room")
        << household << QStringList{"Lamp|Kitchen", "Kettle|Lounge", "Sofa|Hall"} << "K"
        << "Kettle|Lounge" << QString();
    QTest::newRow("room when no item name matches")
        << household << QStringList{"Lamp|Kitchen", "Sofa|Lounge", "Rug|Hall"} << "Lou"
        << "Sofa|Lounge" << QString();
    QTest::newRow("household miss")
        << household << QStringList{"Lamp|Kitchen", "Sofa|Lounge"} << "Piano"
        << "Sofa|Lounge" << noItem;

    const int privacy = int(Book::Privacy);
    QTest::newRow("security name before account name")
        << privacy << QStringList{"Acme|Savings", "Savings Bond|Current", "Zinc|Zed"} << "Sav"
        << "Savings Bond|Current" << QString();
    QTest::newRow("account name when no security matches")
        << privacy << QStringList{"Acme|Savings", "Beta|Current"} << "Cur"
        << "Beta|Current" << QString();
    // The privacy miss message differs from the household one, though both books search items.
    QTest::newRow("privacy miss")
        << privacy << QStringList{"Acme|Savings", "Beta|Current"} << "Gold"
        << "Beta|Current"
        << "Item could not be found. Please search for Account Name or Security Name";

    const int documents = int(Book::Documents);
    // Documents have one search field and match regardless of case. Of the two Tax entries, the
    // one that sorts first is found.
    QTest::newRow("document name")
        << documents << QStringList{"Tax 2024", "Lease", "Tax 2023"} << "tax"
        << "Tax 2023" << QString();
    QTest::newRow("document miss") << documents << QStringList{"Lease", "Will"} << "Tax"
                                   << "Will" << noItem;
}

void TestKeywordSearch::search() {
    QFETCH(int, book);
    QFETCH(QStringList, rows);
    QFETCH(QString, keyword);
    QFETCH(QString, found);
    QFETCH(QString, message);
    const Book which = Book(book);
    TestHome home;
    ScopedPrompts prompts;
    std::unique_ptr<Database> db = home.open();
    const Table table = tableOf(which);
    DataSet set(db.get(), table.name, table.fields);
    set.open();
    const QStringList fields = records::searchRule(which).fields;
    for (const QString& row : rows) {
        set.append();
        const QStringList values = row.split(QLatin1Char('|'));
        for (int i = 0; i < values.size(); ++i)
            set.fieldByName(fields[i]).setAsString(values[i]);
        set.post();
    }
    // Starting on the last record lets a miss be told apart from a move: in every miss case the
    // expected record is the last row.
    set.last();

    const bool hit = records::searchKeyword(set, which, keyword);
    // The result must be true exactly when no message is expected, and the prompt log must hold
    // only that message.
    QCOMPARE(hit, message.isEmpty());
    QCOMPARE(current(set, which), found);
    QCOMPARE(prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Cancel and an empty OK each make askKeyword ask again. It must show the same box three times and
// return the third answer.
void TestKeywordSearch::emptyAnswersAskAgain() {
    ScopedPrompts prompts;
    prompts->answer(QVariant());           // Cancel or closing the box
    prompts->answer(QString());            // OK with nothing typed
    prompts->answer(QStringLiteral("Jo")); // a keyword
    QCOMPARE(records::askKeyword(), QStringLiteral("Jo"));
    const QString box = QStringLiteral("Hearthledger|Enter your search keyword...");
    QCOMPARE(prompts->texts(QStringLiteral("input")), (QStringList{box, box, box}));
}

void TestKeywordSearch::pendingEditIsPostedFirst() {
    TestHome home;
    ScopedPrompts prompts;
    std::unique_ptr<Database> db = home.open();
    DataSet set(db.get(), QStringLiteral("People"), schema::people());
    set.open();
    set.append();
    set.fieldByName(QStringLiteral("First Name")).setAsString(QStringLiteral("Ada"));
    // Still being entered when the search starts; it misses, and the record is kept.
    QVERIFY(!records::searchKeyword(set, Book::People, QStringLiteral("Nobody")));
    QCOMPARE(set.state(), DataSet::State::Browse);
    DataSet again(db.get(), QStringLiteral("People"), schema::people());
    again.open();
    QCOMPARE(again.recordCount(), 1);
    QCOMPARE(again.fieldByName(QStringLiteral("First Name")).asString(), QStringLiteral("Ada"));
}

void TestKeywordSearch::sameResultTwice() {
    TestHome home;
    ScopedPrompts prompts;
    std::unique_ptr<Database> db = home.open();
    DataSet set(db.get(), QStringLiteral("People"), schema::people());
    set.open();
    // All four names start with "Jo". Searching from the last record and again from the first must
    // land on the same record, "Jo", which sorts first. The result therefore does not depend on
    // where the cursor started.
    for (const char* name : {"Jon", "Joe", "Joan", "Jo"}) {
        set.append();
        set.fieldByName(QStringLiteral("First Name")).setAsString(QString::fromLatin1(name));
        set.post();
    }
    QVERIFY(records::searchKeyword(set, Book::People, QStringLiteral("Jo")));
    const int first = set.recordIndex();
    set.first();
    QVERIFY(records::searchKeyword(set, Book::People, QStringLiteral("Jo")));
    QCOMPARE(set.recordIndex(), first);
    QCOMPARE(set.fieldByName(QStringLiteral("First Name")).asString(), QStringLiteral("Jo"));
}

QTEST_MAIN(TestKeywordSearch)
#include "tst_keywordsearch.moc"
