#pragma once

#include "dbcontrols/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace hl {

// One column of a grid: the column it shows, its title (the column's display label when
// empty), its width in pixels (the grid's default when 0) and whether its cells are bold.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
    bool bold = false;
};

// The records of a data source as a table, one row per record in the data set's order.
// Cells show DataSet::displayText; long text and binary cells show a placeholder and are not
// edited here; a concealed source shows no rows. An edited cell makes its row the current
// record and writes the text into the column, which puts the record into edit; the record is
// written when it is posted.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSource* source, QObject* parent = nullptr);

    DataSource* dataSource() const { return source_; }

    // The columns shown; every column of the data set, in its order, when none are given.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return shown_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A refused change is shown in the error box and answers false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rebuild();
    void currentRowChanged();
    // The data set's column behind a grid column, or null.
    Field* fieldAt(int column) const;

    QPointer<DataSource> source_;
    QList<GridColumn> given_;
    QList<GridColumn> shown_;
    std::vector<int> fieldIndexes_;
};

} // namespace hl
