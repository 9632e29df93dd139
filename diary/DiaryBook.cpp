#include "diary/DiaryBook.h"

#include "platform/Prompts.h"
#include "store/DataSet.h"

namespace hl::diary {

QString dateStamp(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void setNewPageDefaults(DataSet& pages, QDate today) {
    pages.fieldByName(kDateField).setValue(QDateTime(today, QTime(0, 0)));
    pages.fieldByName(kTitleField).setAsString(kNewPageTitle);
}

bool searchByTitle(DataSet& pages, Prompts& prompts) {
    QString title;
    while (title.isEmpty()) {
        title = prompts
                    .input(QStringLiteral("Hearthledger - Diary"),
                           QStringLiteral("Enter your search title..."), QString())
                    .value_or(QString());
    }
    if (pages.locate(kTitleField, title, true))
        return true;
    prompts.message(QStringLiteral("Title could not be found."));
    return false;
}

} // namespace hl::diary
