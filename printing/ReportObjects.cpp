/*
 * Builds the report grid. CrossTab keeps its column titles in a list plus a hash from title to
 * index, and keeps two parallel vectors: row numbers sorted ascending, and each row's cells
 * indexed by column. fillFromTable walks a DataSet from its first record and adds one value per
 * field per record, keyed by record position and field label. cellText decides the text each field
 * contributes.
 */
#include "printing/ReportObjects.h"

#include "store/DataSet.h"

#include <algorithm>

namespace hl::printing {

// A title already present answers its existing index, so repeated values never add a second
// column.
int CrossTab::addColumn(const QString& column) {
    int c = columnIndex_.value(column, -1);
    if (c < 0) {
        c = static_cast<int>(columns_.size());
        columns_.append(column);
        columnIndex_.insert(column, c);
    }
    return c;
}

void CrossTab::addValue(int row, const QString& column, const QString& cell) {
    const int c = addColumn(column);
    // Rows nearly always arrive in order: only an earlier number needs a search.
    std::size_t r = rowKeys_.size();
    if (!rowKeys_.empty() && row <= rowKeys_.back()) {
        const auto at = std::lower_bound(rowKeys_.begin(), rowKeys_.end(), row);
        r = static_cast<std::size_t>(at - rowKeys_.begin());
        // Since row is not above the last key, lower_bound always lands on an element and never on
        // end().
        if (*at != row) {
            rowKeys_.insert(at, row);
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(r), QStringList());
        }
    } else {
        rowKeys_.push_back(row);
        rows_.emplace_back();
    }
    QStringList& cells = rows_[r];
    // Rows only grow as far as the columns they received. Example: the first value for column 3 in
    // a fresh row pads it to four cells.
    while (cells.size() <= c)
        cells.append(QString());
    cells[c] = cell;
}

void CrossTab::clear() {
    columns_.clear();
    columnIndex_.clear();
    rowKeys_.clear();
    rows_.clear();
}

const QString& CrossTab::cell(int row, int column) const {
    static const QString none;
    // at() throws std::out_of_range for a row number outside the grid. A column past the row's end
    // answers a shared empty string.
    const QStringList& cells = rows_.at(static_cast<std::size_t>(row));
    return column < cells.size() ? cells[column] : none;
}

void CrossTab::assign(QStringList columns, std::vector<QStringList> rows) {
    clear();
    columns_ = std::move(columns);
    for (int c = 0; c < columns_.size(); ++c)
        columnIndex_.insert(columns_[c], c);
    rows_ = std::move(rows);
    // Row keys become the row positions 0…n-1. Row lengths are taken as given.
    rowKeys_.resize(rows_.size());
    for (std::size_t r = 0; r < rowKeys_.size(); ++r)
        rowKeys_[r] = static_cast<int>(r);
}

QString cellText(const DataSet& table, int field) {
    const Field& f = *table.fields().at(static_cast<std::size_t>(field));
    // An empty picture or file prints nothing, as any other empty value does.
    if (f.isBinary())
        return f.isNull() ? QString() : f.displayText();
    return f.asString();
}

void fillFromTable(CrossTab& grid, DataSet& table) {
    table.first();
    // The bound controls would otherwise follow every step, loading each record's picture.
    table.disableControls();
    // Restores the bound controls on every exit, including when the loop throws.
    struct Resume {
        DataSet& table;
        ~Resume() { table.enableControls(); }
    } resume{table};
    const int fieldCount = static_cast<int>(table.fields().size());
    // The heading row prints even when there is no record under it.
    for (const auto& field : table.fields())
        grid.addColumn(field->displayLabel());
    // Row numbers count records from 0 in walking order.
    int counter = 0;
    while (!table.eof()) {
        for (int f = 0; f < fieldCount; ++f)
            grid.addValue(counter, table.fields()[static_cast<std::size_t>(f)]->displayLabel(),
                          cellText(table, f));
        table.next();
        ++counter;
    }
}

} // namespace hl::printing
