#pragma once

#include <QList>
#include <QStringList>

namespace hl {

class DataSet;
class Database;

// The tables of one run, opened, posted and closed together.
class DataSetGroup {
public:
    explicit DataSetGroup(QList<DataSet*> sets)
        : sets_(std::move(sets)) {}

    const QList<DataSet*>& sets() const { return sets_; }
    void setDatabase(Database* database);

    // Opens every closed table on its own, so one that cannot be opened leaves the others
    // working. Throws one DataError with the failures not told before: a table's failure is
    // told once (closing the error box activates the window, which opens again), a new cause
    // again.
    void open();
    // Posts every edit in progress, also after another table refused; the texts of the
    // refusals.
    QStringList postPendingEdits();
    void close();

private:
    QList<DataSet*> sets_;
};

} // namespace hl
