/*
 * Opens, posts and closes every data set of the group one at a time, catching each set's DataError
 * so one failure never stops the rest; open joins only newly seen failures into one DataError.
 */
#include "store/DataSetGroup.h"

#include "store/DataError.h"
#include "store/DataSet.h"

namespace hl {

void DataSetGroup::setDatabase(Database* database) {
    for (DataSet* set : sets_)
        set->setDatabase(database);
}

void DataSetGroup::open() {
    QStringList failures;
    for (DataSet* set : sets_) {
        if (set->isActive() || !set->database())
            continue;
        // The text of this set's last failed open, so a failure already reported is not thrown
        // again.
        const QString toldBefore = set->openError();
        try {
            set->open();
        } catch (const DataError& e) {
            if (e.text() != toldBefore)
                failures.append(e.text());
        }
    }
    if (!failures.isEmpty())
        throw DataError(failures.join(QLatin1Char('\n')));
}

QStringList DataSetGroup::postPendingEdits() {
    QStringList refused;
    for (DataSet* set : sets_) {
        if (!set->isActive())
            continue;
        try {
            // A refusal is collected, and the loop goes on to the remaining sets.
            set->checkBrowseMode();
        } catch (const DataError& e) {
            refused.append(e.text());
        }
    }
    return refused;
}

void DataSetGroup::close() {
    for (DataSet* set : sets_)
        set->close();
}

} // namespace hl
