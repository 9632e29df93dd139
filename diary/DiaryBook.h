#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace hl {

class DataSet;
class Prompts;

// The diary's rules on its page table, apart from any window.
namespace diary {

inline const QString kTitleField = QStringLiteral("PageTitle");
inline const QString kDateField = QStringLiteral("DiaryDate");
inline const QString kBodyField = QStringLiteral("Notes");
inline const QString kNewPageTitle = QStringLiteral("New Page");
// The personal password's salted hash, kept on the first page.
inline const QString kPasswordField = QStringLiteral("Password");

// The page table's own rules: a new page goes after the last one, and the personal password
// belongs to the diary as a whole, so no deletion may drop it.
void applyTableRules(DataSet& pages);
// The stored personal password (its hash); empty when there is none.
QString storedPassword(const DataSet& pages);

// The stamp a new page begins with and "Insert Date" types: the short date, a space and the
// long time; only the date when the time is exactly midnight.
QString dateStamp(const QDateTime& when, const QLocale& locale = QLocale::system());

// A new page's date (the day, no time) and title, on the record being inserted.
void setNewPageDefaults(DataSet& pages, QDate today);

// Offers to write the page being edited, which could not be stored for the reason given, to
// an RTF file of the user's choice that only its owner can read. True when it was written:
// the edit is then given up, its text being kept in the file.
bool savePageToFile(DataSet& pages, Prompts& prompts, const QString& reason);

// Asks for a title until an answer is given (a cancel counts as no answer), then makes
// current the first page in title order whose title begins with it. On a miss the user is
// told and the current page stays. True when a page was found.
bool searchByTitle(DataSet& pages, Prompts& prompts);

} // namespace diary
} // namespace hl
