/*
 * Drives the main window's diary calendar as a user would. Pages are written to the test home's
 * database, the window is started, the diary is unlocked with the initial password, and days are
 * clicked or hovered on the month grid. The checks cover the drop-down panel and its button, the
 * markers and tool tips built from page titles, and moving the diary table to a day's first page.
 * They also check that titles stay out of every readable text while the diary is locked. cellOf
 * finds a day's cell by asking the calendar which date lies at each cell's centre, and clickDay
 * and toolTipAt build on it.
 */
#include "app/Unit1.h"
#include "calendar/CalendarCore.h"
#include "calendar/CalendarPanel.h"
#include "calendar/DiaryCalendar.h"
#include "calendar/MonthCalendar.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "tests/support/Contrast.h"
#include "tests/support/KnownConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace hl;
using hl::test::ScopedPrompts;
using hl::test::TestHome;

using hl::test::contrast;

namespace {

// Column that holds a page's title, read through the diary table.
const QString kTitle = QStringLiteral("PageTitle");

// Every text the accessibility interfaces of a widget tree tell.
void collectAccessibleTexts(QAccessibleInterface* node, QStringList& texts, int depth = 0) {
    // Stops past depth 8, so at most nine levels of the tree are read; a null interface adds
    // nothing.
    if (!node || depth > 8)
        return;
    // All four texts of each node are appended, empty or not, so the whole tree's readable text
    // can be searched.
    for (auto kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        texts.append(node->text(kind));
    for (int i = 0; i < node->childCount(); ++i)
        collectAccessibleTexts(node->child(i), texts, depth + 1);
}

// The colour most pixels of the image have, and how far the most different pixel stands out
// from it.
std::pair<QRgb, double> groundAndContrast(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // QHash iterators dereference to the count, so max_element picks the most frequent colour; on
    // a tie, the one that comes first in hash order wins.
    const QRgb ground = std::max_element(counts.begin(), counts.end()).key();
    // Starts at 1, so an image of a single colour reports 1.
    double most = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        most = std::max(most, contrast(it.key(), ground));
    return {ground, most};
}

} // namespace

class TestDiaryCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelAndButtonAtStart();
    void twoPagesOnOneDay();
    void dayWithoutPage();
    void startUpMarkersStay();
    void pendingEditStoredBeforeMove();
    void lockedCalendarTellsNoTitles();
    void yearAndMonthButtons();
    void selectedDayStandsOut_data();
    void selectedDayStandsOut();

private:
    TfrmMain& w() { return *w_; }
    MonthCalendar& calendar() { return *w_->MonthCalendar1; }
    void addPage(QDate day, const QString& title);
    void startWindow();
    void unlockDiary();
    void openPanel();
    QPoint cellOf(QDate day);
    void clickDay(QDate day);
    QString toolTipAt(QDate day);
    // Title of the row the main window's diary table is on now.
    QString currentTitle() { return w().ADOTable3->fieldByName(kTitle).asString(); }

    std::unique_ptr<TestHome> home_;
    std::unique_ptr<ScopedPrompts> prompts_;
    std::unique_ptr<TfrmMain> w_;
    // Lives for the whole run because initTestCase points XDG_RUNTIME_DIR at it.
    QTemporaryDir runtime_;
    // Days of the month shown at start, apart from today (which has the supplied page).
    QDate shared_, single_, empty_;
};

void TestDiaryCalendar::initTestCase() {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Picks three days of today's month that are never today. Before the 15th, the offset of 19
    // gives the 20th, 22nd and 25th; otherwise 2 gives the 3rd, 5th and 8th. Both sets fall within
    // any month's 28 days.
    const int offset = today.day() < 15 ? 19 : 2;
    shared_ = first.addDays(offset);
    single_ = first.addDays(offset + 2);
    empty_ = first.addDays(offset + 5);
}

// Each test gets a fresh home and scripted prompts; startWindow makes the window later, so pages
// added first are in place when it starts.
void TestDiaryCalendar::init() {
    home_ = std::make_unique<TestHome>();
    prompts_ = std::make_unique<ScopedPrompts>();
}

void TestDiaryCalendar::cleanup() {
    // Hides any open tip so that it does not outlive the window, then frees everything in reverse
    // order of creation.
    QToolTip::hideText();
    w_.reset();
    prompts_.reset();
    home_.reset();
}

void TestDiaryCalendar::addPage(QDate day, const QString& title) {
    // Writes through its own connection, which is released on return. Tests call it before
    // startWindow, since the window reads its markers at start.
    const std::unique_ptr<Database> db = home_->open();
    DataSet pages(db.get(), QStringLiteral("Diary"), schema::diary());
    pages.open();
    pages.append();
    // Dated at midnight, so the stored value falls on that day.
    pages.fieldByName(QStringLiteral("DiaryDate")).setValue(QDateTime(day, QTime(0, 0)));
    pages.fieldByName(kTitle).setAsString(title);
    pages.fieldByName(QStringLiteral("Notes")).setAsString(QStringLiteral("{\\rtf1 body}"));
    pages.post();
}

void TestDiaryCalendar::startWindow() {
    w_ = std::make_unique<TfrmMain>();
    w_->connectionProbe = hl::test::knownConnection(false);
    // QVERIFY on FormCreate's result ends this helper if start-up fails.
    QVERIFY(w_->FormCreate());
    w_->show();
    w_->FormActivate();
}

void TestDiaryCalendar::unlockDiary() {
    // The password box sits on the Diary tab; the diary sheet tsDiary shows only once the password
    // is accepted.
    w().PageControl1->setCurrentIndex(TfrmMain::Diary);
    w().txtPassword->setText(QLatin1String(kInitialPersonalPassword));
    QTest::mouseClick(w().OKpassword, Qt::LeftButton);
    QVERIFY(!w().tsDiary->isHidden());
}

void TestDiaryCalendar::openPanel() {
    QTest::mouseClick(w().SmoothButton1, Qt::LeftButton);
    QVERIFY(w().pCalendar->isVisible());
}

QPoint TestDiaryCalendar::cellOf(QDate day) {
    QTableView* grid = calendar().dayGrid();
    // Starts at row and column 1 to pass over the weekday header and the week-number column. Each
    // cell is matched by asking the calendar which date its centre shows.
    for (int row = 1; row < grid->model()->rowCount(); ++row) {
        for (int column = 1; column < grid->model()->columnCount(); ++column) {
            const QPoint centre = grid->visualRect(grid->model()->index(row, column)).center();
            if (calendar().dateAt(centre) == day)
                return centre;
        }
    }
    // A day outside the shown month aborts the whole run, since there is no point to click.
    qFatal("%s is not shown", qPrintable(day.toString(Qt::ISODate)));
}

void TestDiaryCalendar::clickDay(QDate day) {
    QTest::mouseClick(calendar().dayGrid()->viewport(), Qt::LeftButton, {}, cellOf(day));
}

// The tool tip a pause over the day brings up; empty when none shows.
QString TestDiaryCalendar::toolTipAt(QDate day) {
    // A tip fades out a moment after it is hidden: wait until the last one is gone.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
        return QStringLiteral("<a tool tip stays>");
    QWidget* viewport = calendar().dayGrid()->viewport();
    const QPoint at = cellOf(day);
    // Sends the same help event that a pause of the mouse would, at the cell's centre in both
    // viewport and global coordinates.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    // Empty when no tip was raised, as for a day without pages.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestDiaryCalendar::panelAndButtonAtStart() {
    startWindow();
    QWidget* panel = w().pCalendar;
    QVERIFY(panel->isHidden());
    QCOMPARE(panel->geometry(), QRect(505, 130, 250, 250));
    QCOMPARE(panel->toolTip(), QStringLiteral("Click on Yellow Circles"));
    QCOMPARE(w().diaryCalendar->pCalendar->caption->text(),
             QStringLiteral("Events are on yellow circles"));
    QToolButton* button = w().SmoothButton1;
    // Disabled at start, before the Diary tab is chosen.
    QVERIFY(!button->isEnabled());
    // Whole inside the calendar bar's frame, whose inner height is 31 pixels.
    QCOMPARE(button->size(), QSize(110, 31));
    QCOMPARE(button->toolTip(), QStringLiteral("Drop Down Calendar"));
    QCOMPARE(button->arrowType(), Qt::DownArrow);
    QVERIFY(!button->isCheckable());

    const QDate today = QDate::currentDate();
    // The button shows the chosen date in the locale's short format, and its accessible name
    // repeats that text after "Drop Down Calendar, ".
    QCOMPARE(button->text(), calendar().locale().toString(today, QLocale::ShortFormat));
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
             QStringLiteral("Drop Down Calendar, ") + button->text());
    QCOMPARE(calendar().selectedDate(), today);
    QCOMPARE(calendar().todayLabel->text(), calendar::todayLine(today, calendar().locale()));
    QCOMPARE(calendar().firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(calendar().verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    QCOMPARE(calendar().font().pixelSize(), 11);
    // The supplied first page is dated the day the database was made: today here.
    QCOMPARE(calendar().markers().value(today), QStringList{QStringLiteral("My first page")});

    // The roll-up button leaves the caption bar; the close button hides the panel.
    w().PageControl1->setCurrentIndex(TfrmMain::Diary);
    openPanel();
    auto* rollUp = panel->findChild<QToolButton*>(QStringLiteral("rollUp"));
    QTest::mouseClick(rollUp, Qt::LeftButton);
    // Rolled up, the calendar hides and the panel shrinks below 40 pixels; rolling down restores
    // the full 250.
    QVERIFY(calendar().isHidden());
    QVERIFY(panel->height() < 40);
    QTest::mouseClick(rollUp, Qt::LeftButton);
    QVERIFY(!calendar().isHidden());
    QCOMPARE(panel->height(), 250);
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("close")), Qt::LeftButton);
    QVERIFY(panel->isHidden());
}

void TestDiaryCalendar::twoPagesOnOneDay() {
    // The two shared_ pages have another page between them, so the markers must gather a day's
    // titles across rows that are not adjacent.
    addPage(shared_, QStringLiteral("Morning walk"));
    addPage(single_, QStringLiteral("Letter"));
    addPage(shared_, QStringLiteral("Supper with Ann"));
    startWindow();
    // The marking walk ends on the last page.
    QCOMPARE(w().ADOTable3->recordIndex(), w().ADOTable3->recordCount() - 1);
    QCOMPARE(calendar().markers().value(shared_),
             (QStringList{QStringLiteral("Morning walk"), QStringLiteral("Supper with Ann")}));

    unlockDiary();
    // Unlocking alone brings the panel up, without openPanel.
    QVERIFY(w().pCalendar->isVisible());
    // A day's titles appear one per line in the tip; a day without pages raises none.
    QCOMPARE(toolTipAt(shared_), QStringLiteral("Morning walk\nSupper with Ann"));
    QCOMPARE(toolTipAt(single_), QStringLiteral("Letter"));
    QCOMPARE(toolTipAt(empty_), QString());

    clickDay(shared_);
    // A click moves the table to the day's first page, not its last.
    QCOMPARE(currentTitle(), QStringLiteral("Morning walk"));
    QCOMPARE(w().SmoothButton1->text(),
             calendar().locale().toString(shared_, QLocale::ShortFormat));
    // The calendar's accessible description tells the titles of the chosen day.
    QCOMPARE(calendar().accessibleDescription(), QStringLiteral("Morning walk\nSupper with Ann"));
    clickDay(single_);
    QCOMPARE(currentTitle(), QStringLiteral("Letter"));
}

void TestDiaryCalendar::dayWithoutPage() {
    addPage(single_, QStringLiteral("Letter"));
    startWindow();
    unlockDiary();
    const int page = w().ADOTable3->recordIndex();
    // Counted before the click, so the check below shows that no prompt came up.
    const size_t prompts = (*prompts_)->shown.size();
    clickDay(empty_);
    // An empty day leaves the table on its page, but the button's date and accessible name still
    // follow the click.
    QCOMPARE(w().ADOTable3->recordIndex(), page);
    QCOMPARE(w().SmoothButton1->text(), calendar().locale().toString(empty_, QLocale::ShortFormat));
    QCOMPARE(w().SmoothButton1->accessibleName(),
             QStringLiteral("Drop Down Calendar, ") + w().SmoothButton1->text());
    QCOMPARE((*prompts_)->shown.size(), prompts);
}

void TestDiaryCalendar::startUpMarkersStay() {
    addPage(shared_, QStringLiteral("Morning walk"));
    startWindow();
    unlockDiary();
    DataSet& pages = *w().ADOTable3;
    // Renames the only page that existed at start and adds one on empty_; both are posted after
    // start.
    pages.last();
    pages.edit();
    pages.fieldByName(kTitle).setAsString(QStringLiteral("Renamed"));
    pages.post();
    pages.append();
    pages.fieldByName(QStringLiteral("DiaryDate")).setValue(QDateTime(empty_, QTime(0, 0)));
    pages.fieldByName(kTitle).setAsString(QStringLiteral("Written today"));
    pages.post();

    // Markers read at start are not refreshed: the old title stays in the tip, and the new day
    // gets no circle.
    QCOMPARE(toolTipAt(shared_), QStringLiteral("Morning walk"));
    QVERIFY(!calendar().markers().contains(empty_));
    QCOMPARE(toolTipAt(empty_), QString());
    // Choosing the new page's day still finds it: the table is read, not the markers.
    pages.first();
    clickDay(empty_);
    QCOMPARE(currentTitle(), QStringLiteral("Written today"));
}

void TestDiaryCalendar::pendingEditStoredBeforeMove() {
    addPage(shared_, QStringLiteral("Morning walk"));
    addPage(single_, QStringLiteral("Letter"));
    startWindow();
    unlockDiary();
    DataSet& pages = *w().ADOTable3;
    pages.last();
    pages.edit();
    pages.fieldByName(kTitle).setAsString(QStringLiteral("Letter to Tom"));
    clickDay(shared_);
    // The click posts the pending edit and then moves, leaving the set in Browse.
    QCOMPARE(pages.state(), DataSet::State::Browse);
    QCOMPARE(currentTitle(), QStringLiteral("Morning walk"));

    // A separate connection sees the posted title, so the title reached the database.
    const std::unique_ptr<Database> db = home_->open();
    DataSet stored(db.get(), QStringLiteral("Diary"), schema::diary());
    stored.open();
    stored.last();
    QCOMPARE(stored.fieldByName(kTitle).asString(), QStringLiteral("Letter to Tom"));
}

void TestDiaryCalendar::lockedCalendarTellsNoTitles() {
    addPage(shared_, QStringLiteral("Morning walk"));
    addPage(single_, QStringLiteral("Letter"));
    startWindow();
    w().PageControl1->setCurrentIndex(TfrmMain::Diary);
    // The Diary tab is chosen but still locked: the sheet is hidden, yet the calendar button
    // works.
    QVERIFY(w().tsDiary->isHidden());
    QVERIFY(w().SmoothButton1->isEnabled());
    QVERIFY(w().pCalendar->isHidden());
    openPanel();

    // True when a title shows in either day's tip, in the calendar's or panel's tip, or in any
    // accessible text under the panel. Selecting shared_ first gives the accessible description
    // titles it could show.
    const auto readable = [this] {
        calendar().setSelectedDate(shared_);
        QStringList texts{toolTipAt(shared_), toolTipAt(single_), calendar().toolTip(),
                          w().pCalendar->toolTip()};
        collectAccessibleTexts(QAccessible::queryAccessibleInterface(w().pCalendar), texts);
        const QString all = texts.join(QLatin1Char('\n'));
        return all.contains(QStringLiteral("Morning walk")) ||
               all.contains(QStringLiteral("Letter"));
    };
    QVERIFY(!readable());
    // The circles still show which days have pages, and a day may still be chosen.
    QVERIFY(calendar().markers().contains(shared_));
    // A click while locked still moves the table, but the diary sheet stays hidden.
    clickDay(single_);
    QCOMPARE(currentTitle(), QStringLiteral("Letter"));
    QVERIFY(w().tsDiary->isHidden());

    w().txtPassword->setText(QLatin1String(kInitialPersonalPassword));
    QTest::mouseClick(w().OKpassword, Qt::LeftButton);
    // After the password is accepted, the same texts now carry titles.
    QVERIFY(readable());

    // Leaving the diary, and coming back to it, locks the titles again.
    w().PageControl1->setCurrentIndex(TfrmMain::People);
    QVERIFY(!readable());
    w().PageControl1->setCurrentIndex(TfrmMain::Diary);
    openPanel();
    // Reopening the panel after coming back does not bring the titles back.
    QVERIFY(!readable());
}

void TestDiaryCalendar::yearAndMonthButtons() {
    startWindow();
    w().PageControl1->setCurrentIndex(TfrmMain::Diary);
    openPanel();
    QStringList hints;
    // Two are the added year buttons and two are the calendar widget's own month buttons, all
    // found by object name.
    for (const QString& name :
         {QStringLiteral("previousYear"), QStringLiteral("qt_calendar_prevmonth"),
          QStringLiteral("qt_calendar_nextmonth"), QStringLiteral("nextYear")})
        hints.append(calendar().findChild<QToolButton*>(name)->toolTip());
    QCOMPARE(hints, (QStringList{QStringLiteral("Previous Year"), QStringLiteral("Previous Month"),
                                 QStringLiteral("Next Month"), QStringLiteral("Next Year")}));
    // The box that takes a typed year when the year is clicked.
    QCOMPARE(
        calendar().findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))->accessibleName(),
        QStringLiteral("Year"));
    const int year = calendar().yearShown();
    const int month = calendar().monthShown();
    // A year back keeps the month; two steps forward from there land one year past the start.
    QTest::mouseClick(calendar().previousYear, Qt::LeftButton);
    QCOMPARE(calendar().yearShown(), year - 1);
    QCOMPARE(calendar().monthShown(), month);
    QTest::mouseClick(calendar().nextYear, Qt::LeftButton);
    QTest::mouseClick(calendar().nextYear, Qt::LeftButton);
    QCOMPARE(calendar().yearShown(), year + 1);
}

void TestDiaryCalendar::selectedDayStandsOut_data() {
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("isToday");
    QTest::newRow("a day") << false << false;
    QTest::newRow("a day with pages") << true << false;
    QTest::newRow("today") << false << true;
}

// The chosen day is told apart from the white month at a glance, and its number stays
// readable on it.
void TestDiaryCalendar::selectedDayStandsOut() {
    QFETCH(bool, marked);
    QFETCH(bool, isToday);
    const QDate day(2024, 5, 15); // a Wednesday, away from the weekend's red
    MonthCalendar month;
    month.resize(250, 220);
    // Today is either the chosen day or the same weekday a week earlier, so the rows differ only
    // in whether the today frame is drawn on the chosen cell.
    month.setToday(isToday ? day : day.addDays(-7));
    if (marked)
        month.addMarkers({{day, {kTitle}}});
    month.setSelectedDate(day);
    month.show();
    QVERIFY(QTest::qWaitForWindowExposed(&month));
    QTableView* grid = month.dayGrid();
    QRect cell;
    // The outer loop ends once the cell is found; the inner loop finishes its row.
    for (int row = 1; row < grid->model()->rowCount() && cell.isNull(); ++row)
        for (int column = 1; column < grid->model()->columnCount(); ++column) {
            const QRect rect = grid->visualRect(grid->model()->index(row, column));
            if (month.dateAt(rect.center()) == day)
                cell = rect;
        }
    QVERIFY(!cell.isNull());
    // Grabbed as 32-bit RGB, so pixels compare directly with the Base colour.
    const QImage image =
        grid->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = grid->palette().color(QPalette::Base).rgb();
    // Inside the today frame, outside the circle of a day with pages.
    QVERIFY2(contrast(image.pixel(2, 2), white) >= 3, "the chosen day looks like any other");
    // The middle half, a quarter in from each edge, holds the day's number; its most different
    // pixel must reach 4.5 against that area's dominant colour.
    const QImage middle = image.copy(image.rect().adjusted(
        image.width() / 4, image.height() / 4, -image.width() / 4, -image.height() / 4));
    QVERIFY2(groundAndContrast(middle).second >= 4.5, "the chosen day's number is hard to read");
}

// QTEST_MAIN starts a full GUI application, which the window, its tool tips and the grabbed pixels
// need.
QTEST_MAIN(TestDiaryCalendar)
#include "tst_diarycalendar.moc"
