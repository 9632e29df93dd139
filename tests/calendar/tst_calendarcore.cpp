/*
 * Checks the calendar core's diary helpers against a scratch database: marking which days hold
 * pages, finding and showing a day's first page, and the line that names today. Each test starts
 * from a fresh home and database. It writes raw rows with store, so dates may be missing or
 * unreadable, and then calls a helper on the Diary DataSet. summary turns marked days into one
 * string, so a single QCOMPARE covers every day and its titles. The table tests also pin down the
 * cursor position and edit state that each helper leaves behind.
 */
#include "calendar/CalendarCore.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "tests/support/TestHome.h"

#include <QtTest>

using namespace hl;
using hl::test::TestHome;

namespace {

// A page as stored: its date text ("" for none, or text that is no date) and its title.
struct StoredPage {
    // Written into the SQL between quotes as given; an empty string is stored as NULL instead.
    QString date;
    QString title;
};

} // namespace

// Registered so that a QList of these can be a QTest data column.
Q_DECLARE_METATYPE(StoredPage)

namespace {

// Flattens marked days to text such as "2026-03-01: Walk; 2026-03-05: Second | Supper". Days come
// in the container's iteration order, which the expected strings take to be date order, and each
// day's titles keep the order markPages gave them.
QString summary(const calendar::DayTitles& days) {
    QStringList parts;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        parts.append(it.key().toString(Qt::ISODate) + QStringLiteral(": ") +
                     it.value().join(QStringLiteral(" | ")));
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestCalendarCore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void markPages_data();
    void markPages();
    void firstPageOf_data();
    void firstPageOf();
    void pendingEditStoredFirst_data();
    void pendingEditStoredFirst();
    void todayLine_data();
    void todayLine();

private:
    // Replaces the diary's pages with these, written as they are, and opens the table.
    void store(const QList<StoredPage>& pages);

    std::unique_ptr<TestHome> home_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<DataSet> diary_;
};

void TestCalendarCore::init() {
    home_ = std::make_unique<TestHome>();
    db_ = home_->open();
    diary_ = std::make_unique<DataSet>(db_.get(), QStringLiteral("Diary"), schema::diary());
}

// Frees in reverse order of creation: the DataSet before the Database it was built on, and that
// before the home that opened it.
void TestCalendarCore::cleanup() {
    diary_.reset();
    db_.reset();
    home_.reset();
}

void TestCalendarCore::store(const QList<StoredPage>& pages) {
    // Clears every row first, including any page the new database starts with, so row numbers
    // match the list's order.
    db_->exec("DELETE FROM \"Diary\"");
    for (const StoredPage& page : pages) {
        // An empty date becomes the SQL NULL literal; any other text is quoted and stored
        // verbatim, so an unparseable date such as "last Tuesday" reaches the table.
        const QString date = page.date.isEmpty()
                                 ? QStringLiteral("NULL")
                                 : QLatin1Char('\'') + page.date + QLatin1Char('\'');
        db_->exec(QStringLiteral("INSERT INTO \"Diary\" (\"Notes\", \"DiaryDate\", \"PageTitle\") "
                                 "VALUES ('{\\rtf1 body}', %1, '%2')")
                      .arg(date, page.title)
                      .toUtf8()
                      .constData());
    }
}

void TestCalendarCore::markPages_data() {
    QTest::addColumn<QList<StoredPage>>("pages");
    QTest::addColumn<QString>("marks");

    // Within a day, titles keep table order ("Second" is stored before "Supper"), while the days
    // themselves come out sorted.
    QTest::newRow("two pages on one day, in table order")
        << QList<StoredPage>{{"2026-03-05 00:00:00", "Second"},
                             {"2026-03-01 00:00:00", "Walk"},
                             {"2026-03-05 00:00:00", "Supper"}}
        << "2026-03-01: Walk; 2026-03-05: Second | Supper";
    QTest::newRow("empty and unreadable dates are skipped")
        << QList<StoredPage>{{"", "No date"},
                             {"last Tuesday", "Garbled"},
                             {"2026-03-01 00:00:00", "Kept"}}
        << "2026-03-01: Kept";
    QTest::newRow("a time of day marks its day")
        << QList<StoredPage>{{"2026-03-01 23:59:59", "Late"}} << "2026-03-01: Late";
    QTest::newRow("untitled page")
        << QList<StoredPage>{{"2026-03-01 00:00:00", ""}} << "2026-03-01: ";
    QTest::newRow("no pages") << QList<StoredPage>{} << "";
}

void TestCalendarCore::markPages() {
    QFETCH(QList<StoredPage>, pages);
    QFETCH(QString, marks);
    store(pages);
    QCOMPARE(summary(calendar::markPages(*diary_)), marks);
    // The walk opens the table and leaves it on its last page.
    QVERIFY(diary_->isActive());
    // For the empty table this expects -1.
    QCOMPARE(diary_->recordIndex(), static_cast<int>(pages.size()) - 1);
}

void TestCalendarCore::firstPageOf_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");

    // Rows are indexes from 0 into the five pages stored below; -1 means no page was found.
    QTest::newRow("first of two") << QDate(2026, 3, 5) << 1 << "Second";
    QTest::newRow("a page with a time") << QDate(2026, 3, 9) << 3 << "Evening";
    // On a miss the cursor stays where last() put it, on the undated "Last" page at row 4.
    QTest::newRow("no page that day: stays") << QDate(2026, 3, 6) << -1 << "Last";
    // An invalid date matches nothing, not even the undated page.
    QTest::newRow("a skipped date opens nothing") << QDate() << -1 << "Last";
}

void TestCalendarCore::firstPageOf() {
    QFETCH(QDate, day);
    QFETCH(int, row);
    QFETCH(QString, title);
    store({{"2026-03-01 00:00:00", "Walk"},
           {"2026-03-05 00:00:00", "Second"},
           {"2026-03-05 00:00:00", "Supper"},
           {"2026-03-09 18:30:00", "Evening"},
           {"", "Last"}});
    // Moving to the last page first makes a miss visible, because the title then stays "Last".
    diary_->open();
    diary_->last();
    QCOMPARE(calendar::firstPageOf(*diary_, day), row);
    // showFirstPageOf reports true exactly when firstPageOf found a row.
    QCOMPARE(calendar::showFirstPageOf(*diary_, day), row >= 0);
    QCOMPARE(diary_->fieldByName(calendar::kTitleField).asString(), title);
}

void TestCalendarCore::pendingEditStoredFirst_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("title");
    QTest::newRow("moving to a page") << QDate(2026, 3, 1) << "Walk";
    QTest::newRow("a day without a page") << QDate(2026, 3, 2) << "Edited";
}

void TestCalendarCore::pendingEditStoredFirst() {
    QFETCH(QDate, day);
    QFETCH(QString, title);
    store({{"2026-03-01 00:00:00", "Walk"}, {"2026-03-05 00:00:00", "Supper"}});
    diary_->open();
    diary_->last();
    // Leaves an unposted title change on the last page, "Supper", before the move.
    diary_->edit();
    diary_->fieldByName(calendar::kTitleField).setAsString(QStringLiteral("Edited"));
    calendar::showFirstPageOf(*diary_, day);
    // The edit must be posted before the move, so the set is back in Browse in both rows.
    QCOMPARE(diary_->state(), DataSet::State::Browse);
    QCOMPARE(diary_->fieldByName(calendar::kTitleField).asString(), title);
    // A second DataSet reads the stored row, showing that the edit was written to the table.
    DataSet fresh(db_.get(), QStringLiteral("Diary"), schema::diary());
    fresh.open();
    fresh.last();
    QCOMPARE(fresh.fieldByName(calendar::kTitleField).asString(), QStringLiteral("Edited"));
}

void TestCalendarCore::todayLine_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");
    // Expected form: abbreviated weekday, slash, two-digit month, comma, year; 13 December 2026
    // gives "Sun/12, 2026".
    QTest::newRow("winter Sunday") << QDate(2026, 12, 13) << "Today Sun/12, 2026";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "Today Thu/02, 2024";
    QTest::newRow("first day of a year") << QDate(2000, 1, 1) << "Today Sat/01, 2000";
}

void TestCalendarCore::todayLine() {
    QFETCH(QDate, today);
    QFETCH(QString, line);
    // A fixed US English locale keeps the weekday names independent of the machine's locale.
    QCOMPARE(calendar::todayLine(today, QLocale(QLocale::English, QLocale::UnitedStates)), line);
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCalendarCore)
#include "tst_calendarcore.moc"
