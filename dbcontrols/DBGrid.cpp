/*
 * Shows the records of a data source through a DataSetModel and keeps the view's current row and
 * the data set's current record in step both ways. A row picked in the view goes to moveToRow,
 * which moves the data set. A move of the data set, or a model reset, goes to showCurrentRecord,
 * which selects the matching row. After each reset, applyLayout sets the widths and the accessible
 * name again.
 */
#include "dbcontrols/DBGrid.h"

#include "dbcontrols/UserAction.h"

#include <QHeaderView>
#include <QScopedValueRollback>

namespace hl {

DBGrid::DBGrid(DataSource* source, QWidget* parent)
    : QTableView(parent)
    , model_(new DataSetModel(source, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // The model resets on every change of the record set, which forgets widths and the
    // current row; both are set again after it.
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::applyLayout);
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::showCurrentRecord);
    if (source) {
        connect(source, &DataSource::recordMoved, this, &DBGrid::showCurrentRecord);
        connect(source, &DataSource::activeChanged, this, &DBGrid::applyLayout);
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Selections made by showCurrentRecord arrive here with following_ set and are
                // ignored, which stops a move from echoing back into the data set.
                if (!following_ && current.isValid())
                    moveToRow(current.row());
            });
    applyLayout();
    showCurrentRecord();
}

void DBGrid::setColumns(const QList<GridColumn>& columns) {
    model_->setColumns(columns);
}

void DBGrid::setCaption(const QString& caption) {
    caption_ = caption;
    applyLayout();
}

void DBGrid::applyLayout() {
    const auto& columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
    }
    const DataSource* source = model_->dataSource();
    const DataSet* dataSet = source ? source->dataSet() : nullptr;
    // This reads dataSet(), not activeDataSet(), so the table's name is still said while the
    // source is disabled or the data set is closed.
    setAccessibleName(!caption_.isEmpty() ? caption_ : dataSet ? dataSet->tableName() : QString());
}

void DBGrid::showCurrentRecord() {
    const DataSource* source = model_->dataSource();
    const DataSet* dataSet = source ? source->activeDataSet() : nullptr;
    const int row = dataSet ? dataSet->recordIndex() : -1;
    // There is nothing to select with no open data set, with a record index the model has no row
    // for (a concealed source has none), or with no columns.
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return;
    // The user's column is kept: with the cursor at row 2, column 3 and the data set moving to
    // record 5, the target is row 5, column 3.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = model_->index(row, column);
    if (currentIndex() == target)
        return;
    const QScopedValueRollback guard(following_, true);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
}

void DBGrid::moveToRow(int row) {
    DataSource* source = model_->dataSource();
    DataSet* dataSet = source ? source->activeDataSet() : nullptr;
    if (!dataSet || row == dataSet->recordIndex())
        return;
    // Leaving a record posts it; when the post is refused the grid stays on that record.
    runUserAction([&] { dataSet->moveTo(row); });
    // Whether or not the move went through, this puts the selection back on the data set's record
    // index, so a refused move leaves the grid on the old row.
    showCurrentRecord();
}

} // namespace hl
