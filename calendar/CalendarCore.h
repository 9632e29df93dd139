#pragma once

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace hl {

class DataSet;

namespace calendar {

inline const QString kDateField = QStringLiteral("DiaryDate");
inline const QString kTitleField = QStringLiteral("PageTitle");

// The titles of the pages written on each day, in the table's order within a day.
using DayTitles = QMap<QDate, QStringList>;

// The day a page's date falls on; nothing for an empty or unreadable date.
std::optional<QDate> pageDay(const QVariant& value);

// Every page's day and title, read from the table's snapshot without touching the page
// bodies; pages without a readable date are left out. The table is opened when it is not,
// and ends on its last page.
DayTitles markPages(DataSet& pages);

// The position of the first page, in the table's order, written on that day; -1 for none.
int firstPageOf(const DataSet& pages, QDate day);

// Stores the edit in progress, then makes the first page of that day current. False, with
// the current page kept, when no page has that date.
bool showFirstPageOf(DataSet& pages, QDate day);

// "Today " and the date as the abbreviated day name, a slash, the two-digit month, a comma
// and the four-digit year: "Today Sun/12, 2026".
QString todayLine(QDate today, const QLocale& locale = QLocale::system());

// A chosen day as the calendar button shows it: the short date format.
QString buttonCaption(QDate day, const QLocale& locale = QLocale::system());

} // namespace calendar
} // namespace hl
