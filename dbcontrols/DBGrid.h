#pragma once

#include "dbcontrols/DataSetModel.h"

#include <QTableView>

namespace hl {

// All records of a data source in rows. Its current row is the data set's current record:
// moving in either one moves the other.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(DataSource* source, QWidget* parent = nullptr);

    DataSetModel* dataSetModel() const { return model_; }
    void setColumns(const QList<GridColumn>& columns);

    // What a screen reader says for the grid; the table's name unless set.
    void setCaption(const QString& caption);

private:
    void showCurrentRecord();
    void moveToRow(int row);
    void applyLayout();

    DataSetModel* model_;
    QString caption_;
    // Set while the grid follows the data set, so that it does not move the data set back.
    bool following_ = false;
};

} // namespace hl
