#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace hl {
class DataSet;
}

namespace hl::printing {

// An object of the table report. The report calls its before-print handler with each object
// while it prepares the pages.
class ReportObject {
public:
    explicit ReportObject(QString name)
        : name_(std::move(name)) {}
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    const QString& name() const { return name_; }

private:
    QString name_;
};

// A text of the report: the title, the page number.
class ReportText : public ReportObject {
public:
    ReportText(QString name, QString text)
        : ReportObject(std::move(name))
        , text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The report's grid, built one value at a time: each value names its row and its column, and
// the grid puts the cell text where they meet. Columns come in the order their first value
// arrives; rows are sorted by their number.
class CrossTab : public ReportObject {
public:
    explicit CrossTab(QString name)
        : ReportObject(std::move(name)) {}

    // Adds the column, when new, at the end; answers its index.
    int addColumn(const QString& column);
    void addValue(int row, const QString& column, const QString& cell);
    void clear();

    const QStringList& columns() const { return columns_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Empty where the row got no value for the column.
    const QString& cell(int row, int column) const;
    bool isEmpty() const { return columns_.isEmpty(); }

    // Sets the whole grid at once: a saved report read back.
    void assign(QStringList columns, std::vector<QStringList> rows);

private:
    QStringList columns_;
    QHash<QString, int> columnIndex_;
    std::vector<int> rowKeys_;
    std::vector<QStringList> rows_;
};

// What the grid shows for a field of the current record: the data layer's text; for a stored
// picture or file, the short mark the record grids show instead of its bytes; nothing for an
// empty one.
QString cellText(const DataSet& table, int field);

// Walks the table from its first record to its end and adds every field of every record to
// the grid: the record's number as row, the field's label as column. Every field has its
// column, in the table's order, even when the table has no records. The first move stores a
// pending change of the current record, and the table is left on its last record. Bound
// controls are updated once, at the end. Throws the data layer's error when the table is
// closed.
void fillFromTable(CrossTab& grid, DataSet& table);

} // namespace hl::printing
