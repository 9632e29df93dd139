#pragma once

#include "store/DataSet.h"

#include <QObject>
#include <QPointer>

namespace hl {

// What bound controls, grids and navigators hang on: one data set, passed on with its
// notifications. A disabled source shows its controls as if the data set were closed.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // When on, a user's change in a bound control puts the record into edit by itself;
    // when off, the record must be put into edit first (the navigator's Edit button).
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool autoEdit);

    // A concealed source keeps its data set working (navigators move, posts store) but its
    // bound controls show nothing and take no input, so no value can be read from them, also
    // not by assistive tools. Concealing first writes what the controls hold into the record.
    bool isConcealed() const { return concealed_; }
    void setConcealed(bool concealed);

    // The data set when it is open and the source enabled; null otherwise.
    DataSet* activeDataSet() const;

signals:
    void activeChanged();
    void stateChanged();
    void dataSetChanged();
    void recordMoved();
    void recordChanged(int field);
    void updateRecord();
    void concealedChanged();

private:
    // Everything a control shows may have changed: another data set, or enabled switched.
    void announceAll();

    QPointer<DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    bool enabled_ = true;
    bool autoEdit_ = true;
    bool concealed_ = false;
};

} // namespace hl
