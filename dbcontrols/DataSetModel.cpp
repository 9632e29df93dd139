/*
 * Presents the active data set of a DataSource as a flat table for a Qt view. rebuild resets the
 * model when the data set becomes active or inactive, when its data changes, when the source is
 * concealed or shown, and when columns are set. It fills shown_ from the given columns or every
 * field and maps each shown column to a field index in fieldIndexes_. Edit-state and record
 * changes repaint only the current row. Cells are read through displayText and written by setData,
 * which first moves to the edited row.
 */
#include "dbcontrols/DataSetModel.h"

#include "dbcontrols/UserAction.h"

#include <QFont>

namespace hl {

DataSetModel::DataSetModel(DataSource* source, QObject* parent)
    : QAbstractTableModel(parent)
    , source_(source) {
    if (source) {
        connect(source, &DataSource::activeChanged, this, &DataSetModel::rebuild);
        connect(source, &DataSource::dataSetChanged, this, &DataSetModel::rebuild);
        // These repaint only the current record's row, because a reset would make the view drop
        // its widths and selection.
        connect(source, &DataSource::stateChanged, this, &DataSetModel::currentRowChanged);
        connect(source, &DataSource::recordChanged, this, &DataSetModel::currentRowChanged);
        connect(source, &DataSource::concealedChanged, this, &DataSetModel::rebuild);
    }
    rebuild();
}

void DataSetModel::setColumns(const QList<GridColumn>& columns) {
    given_ = columns;
    rebuild();
}

void DataSetModel::rebuild() {
    // The reset brackets the changes to shown_ and fieldIndexes_, so views drop their cached rows
    // and columns before the lists change.
    beginResetModel();
    const DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr;
    shown_ = given_;
    if (shown_.isEmpty() && dataSet) {
        for (const auto& field : dataSet->fields())
            shown_.append({field->name(), {}, 0, false});
    }
    // Fields are made anew when a data set opens, so they are looked up again on each reset.
    fieldIndexes_.clear();
    for (const auto& column : shown_) {
        const Field* field = dataSet ? dataSet->findField(column.field) : nullptr;
        // -1 marks a name the data set lacks, or no data set at all. fieldAt then answers null,
        // the column's cells stay empty and its header shows the name as given.
        fieldIndexes_.push_back(field ? field->index() : -1);
    }
    endResetModel();
}

void DataSetModel::currentRowChanged() {
    const DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr;
    const int row = dataSet ? dataSet->recordIndex() : -1;
    // Example: on record 3 with 4 columns, cells (3,0) to (3,3) are announced.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Field* DataSetModel::fieldAt(int column) const {
    const DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr;
    if (!dataSet || column < 0 || column >= static_cast<int>(fieldIndexes_.size()) ||
        fieldIndexes_[column] < 0)
        return nullptr;
    // The field's own index is taken as its position in fields().
    return dataSet->fields()[fieldIndexes_[column]].get();
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    const DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr;
    // A concealed source's grid has no rows to read, for a screen reader or anything else.
    return parent.isValid() || !dataSet || source_->isConcealed() ? 0 : dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const Field* field = fieldAt(index.column());
    if (!field || !index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // fieldAt returned a field, so the active data set exists and is the same object as
        // dataSet().
        return source_->dataSet()->displayText(index.row(), field->index());
    case Qt::FontRole:
        if (shown_[index.column()].bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= shown_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = shown_[section];
    if (!column.title.isEmpty())
        return column.title;
    const Field* field = fieldAt(section);
    return field ? field->displayLabel() : column.field;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const Field* field = fieldAt(index.column());
    if (field && !field->isReadOnly() && !field->isMemo() && !field->isBinary())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Field* field = fieldAt(index.column());
    // The same rule as flags() is applied, so a cell that is not editable is never written, even
    // when setData is called directly.
    if (role != Qt::EditRole || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool done = false;
    runUserAction([&] {
        DataSet* dataSet = source_->activeDataSet();
        // Moving may post the record being left. done is set only when every step in this lambda
        // completes, so a refused move or write answers false.
        if (index.row() != dataSet->recordIndex())
            dataSet->moveTo(index.row());
        // An unchanged text is not written, so closing an editor without a change does not put the
        // record into edit.
        if (field->asString() != value.toString())
            field->setAsString(value.toString());
        done = true;
    });
    return done;
}

} // namespace hl
