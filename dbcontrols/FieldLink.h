#pragma once

#include "dbcontrols/DataSource.h"

#include <QObject>
#include <QPointer>

namespace hl {

// The tie between one bound control and one column of its data source's current record:
// tells the control when to show the value again, when it may be changed and when to write
// what the user typed. It needs no window, so the edit rules live here and not in the widgets.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(DataSource* source, QString fieldName, QObject* parent = nullptr);

    DataSource* dataSource() const { return source_; }
    const QString& fieldName() const { return fieldName_; }
    // The column on the current record; null while the data set is closed or lacks it, and
    // while the source is concealed.
    Field* field() const;

    // What a screen reader says for the control: the caption given, else the column's
    // display label.
    QString caption() const;
    void setCaption(const QString& caption);

    // A read-only control shows the value but never changes it.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Whether the user may change the value now: an open data set, a writable column, and
    // the record in edit or the source editing by itself.
    bool canModify() const;
    bool isModified() const { return modified_; }

    // The user changed the control's value: puts the record into edit when it is not and
    // remembers that the control holds a value to write. False when the value may not be
    // changed; the control must then show the column's value again.
    bool modify();
    // Writes a changed value into the column now; called before a post and when the user
    // leaves the control.
    void updateRecord();

signals:
    // Show the column's value (empty when field() is null); the control is unchanged after.
    void showValue();
    // Write the control's value into field().
    void writeValue();
    // canModify() or caption() may have changed.
    void stateChanged();

private:
    void reload();
    Field* boundField() const;

    QPointer<DataSource> source_;
    QString fieldName_;
    QString caption_;
    bool readOnly_ = false;
    bool modified_ = false;
    // While the link itself changes the record, the record's echo is not shown back over the
    // value the user typed.
    bool busy_ = false;
};

} // namespace hl
