/*
 * Relays one data set's six notifications to the controls bound to it and drops them while the
 * source is disabled. Each relay connection is kept in connections_ so that switching data sets
 * cuts the old ones. After a switch, a destroyed data set or a change of enabled, announceAll
 * sends the four general signals so every control reloads.
 */
#include "dbcontrols/DataSource.h"

namespace hl {

DataSource::DataSource(DataSet* dataSet, QObject* parent)
    : QObject(parent) {
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataSet_ = dataSet;
    if (dataSet) {
        // Notifications are passed on only while the source is enabled.
        const auto forward = [this](auto signal, auto relay) {
            // The relay's signal pointer is captured and the arguments are passed through, so
            // recordChanged keeps its field index.
            connections_.append(connect(dataSet_, signal, this, [this, relay](auto... args) {
                if (enabled_)
                    (this->*relay)(args...);
            }));
        };
        forward(&DataSet::activeChanged, &DataSource::activeChanged);
        forward(&DataSet::stateChanged, &DataSource::stateChanged);
        forward(&DataSet::dataSetChanged, &DataSource::dataSetChanged);
        forward(&DataSet::recordMoved, &DataSource::recordMoved);
        forward(&DataSet::recordChanged, &DataSource::recordChanged);
        forward(&DataSet::updateRecord, &DataSource::updateRecord);
        connections_.append(connect(dataSet, &QObject::destroyed, this, [this] {
            // Connections die with their sender. The QPointer is now null, so the announcement
            // makes the controls show a closed data set.
            connections_.clear();
            announceAll();
        }));
    }
    announceAll();
}

void DataSource::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    announceAll();
}

void DataSource::setAutoEdit(bool autoEdit) {
    if (autoEdit == autoEdit_)
        return;
    autoEdit_ = autoEdit;
    // Auto-edit changes only what canModify answers, so only stateChanged is sent.
    emit stateChanged();
}

void DataSource::setConcealed(bool concealed) {
    if (concealed == concealed_)
        return;
    // What the user typed goes into the record before the controls let go of it.
    if (concealed)
        emit updateRecord();
    concealed_ = concealed;
    emit concealedChanged();
}

DataSet* DataSource::activeDataSet() const {
    // Example: an open data set behind a disabled source answers null, just as a closed one does.
    return enabled_ && dataSet_ && dataSet_->isActive() ? dataSet_.data() : nullptr;
}

void DataSource::announceAll() {
    emit activeChanged();
    emit stateChanged();
    emit dataSetChanged();
    emit recordMoved();
}

} // namespace hl
