#include "calendar/CalendarCore.h"

#include "store/DataSet.h"

#include <QDateTime>

namespace hl::calendar {

std::optional<QDate> pageDay(const QVariant& value) {
    // A date the data layer could not read comes back as its text: it marks no day.
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime when = value.toDateTime();
    if (!when.isValid())
        return std::nullopt;
    return when.date();
}

DayTitles markPages(DataSet& pages) {
    pages.open();
    const int date = pages.fieldByName(kDateField).index();
    const int title = pages.fieldByName(kTitleField).index();
    DayTitles days;
    // Reads the two columns of each row from the snapshot: no bound control reloads a page
    // body on the way, and the table only moves once, to where the walk ends.
    for (int row = 0; row < pages.recordCount(); ++row) {
        if (const auto day = pageDay(pages.value(row, date)))
            days[*day].append(pages.value(row, title).toString());
    }
    pages.last();
    return days;
}

int firstPageOf(const DataSet& pages, QDate day) {
    if (!pages.isActive())
        return -1;
    const int date = pages.fieldByName(kDateField).index();
    for (int row = 0; row < pages.recordCount(); ++row) {
        if (pageDay(pages.value(row, date)) == day)
            return row;
    }
    return -1;
}

bool showFirstPageOf(DataSet& pages, QDate day) {
    pages.checkBrowseMode();
    const int row = firstPageOf(pages, day);
    if (row < 0)
        return false;
    pages.moveTo(row);
    return true;
}

QString todayLine(QDate today, const QLocale& locale) {
    return QStringLiteral("Today ") + locale.toString(today, QStringLiteral("ddd/MM, yyyy"));
}

QString buttonCaption(QDate day, const QLocale& locale) {
    return locale.toString(day, QLocale::ShortFormat);
}

} // namespace hl::calendar
