/*
 * Applies the diary's rules to a DataSet of pages, always through its named fields.
 * applyTableRules sets the table's rules, and setNewPageDefaults fills in a record being inserted.
 * storedPassword reads the first row directly. savePageToFile and searchByTitle talk to the user
 * through the given Prompts before acting on the data set.
 */
#include "diary/DiaryBook.h"

#include "platform/Prompts.h"
#include "store/DataSet.h"
#include "store/PrivateFile.h"

namespace hl::diary {

namespace {

// The page's title as a file name in the folder the dialog opens.
QString suggestedFileName(QString title) {
    // A slash would make the name point into a subfolder, so "3/4 trip" becomes "3-4 trip.rtf"; a
    // blank or all-space title gives "Diary page.rtf".
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    return (title.trimmed().isEmpty() ? QStringLiteral("Diary page") : title.trimmed()) +
           QStringLiteral(".rtf");
}

} // namespace

QString dateStamp(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // New pages are dated at exactly midnight by setNewPageDefaults, so their stamp shows the date
    // alone.
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void applyTableRules(DataSet& pages) {
    pages.setNewRecordsLast(true);
    // The rule is tied to the password field, and the message tells the user to clear the page's
    // text instead.
    pages.keepOnFirstRecord(kPasswordField,
                            QStringLiteral("The diary's last page cannot be deleted: it keeps your "
                                           "password. Clear its text instead."));
}

QString storedPassword(const DataSet& pages) {
    // Read from the first row in place: the current page may be one that cannot be stored
    // just now, and must not have to move for the password to be checked.
    if (!pages.isActive() || pages.isEmpty())
        return {};
    // Row 0 is read by index, so the cursor is not moved and no pending edit is posted or
    // cancelled.
    return pages.value(0, pages.fieldByName(kPasswordField).index()).toString();
}

void setNewPageDefaults(DataSet& pages, QDate today) {
    pages.fieldByName(kDateField).setValue(QDateTime(today, QTime(0, 0)));
    pages.fieldByName(kTitleField).setAsString(kNewPageTitle);
}

bool savePageToFile(DataSet& pages, Prompts& prompts, const QString& reason) {
    if (!prompts.question(QStringLiteral("The diary page you were writing could not be stored: "
                                         "%1\n\nSave it to a file before closing?")
                              .arg(reason)))
        return false;
    const QString path = prompts.saveFileName(
        QStringLiteral("Save the diary page"), QStringLiteral("Rich Text Format (*.rtf)|*.rtf"),
        suggestedFileName(pages.fieldByName(kTitleField).asString()));
    // An empty path means the save dialog was cancelled; the edit is kept as it was.
    if (path.isEmpty())
        return false;
    PrivateFile file(path);
    const QByteArray body = pages.fieldByName(kBodyField).asString().toUtf8();
    // A short write counts as a failure, and commit comes last, so the page is reported saved only
    // once the whole body is in the file.
    if (!file.open() || file.device().write(body) != body.size() || !file.commit()) {
        prompts.error(QStringLiteral("The diary page could not be saved to %1: %2")
                          .arg(path, file.errorString()));
        return false;
    }
    // The edit is given up only after the file is committed, so the text is never dropped without
    // a copy.
    pages.cancel();
    return true;
}

bool searchByTitle(DataSet& pages, Prompts& prompts) {
    QString title;
    // An empty answer and a cancel both leave the title empty, so the prompt is asked again.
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
