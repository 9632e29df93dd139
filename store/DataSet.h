#pragma once

#include "store/FieldKind.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace hl {

class Database;
class DataSet;

// One column of a data set, read and written on the data set's current record.
class Field {
public:
    const QString& name() const { return def_.name; }
    FieldKind kind() const { return def_.kind; }
    int size() const { return def_.size; }
    int index() const { return index_; }
    bool isReadOnly() const { return def_.kind == FieldKind::AutoIncrement; }
    bool isBinary() const { return def_.kind == FieldKind::Binary; }
    bool isMemo() const { return def_.kind == FieldKind::Memo; }

    QString displayLabel() const { return label_.isEmpty() ? def_.name : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }

    // The typed value: int, QString, QDateTime, Currency, double or bool; a null QVariant for
    // an empty column. A binary column answers its size in bytes.
    QVariant value() const;
    // Sets the value of the record being edited. The value is checked when the record is
    // posted; a value that does not fit the column makes the post fail.
    void setValue(const QVariant& value);
    // The value as a user edits it: "2026-12-12", "12.50", "True"; empty for null.
    QString asString() const;
    // Empty text clears the column.
    void setAsString(const QString& text);
    // What a grid cell shows: the text, or "(MEMO)" / "(BLOB)" for long text and binary
    // columns ("(memo)" / "(blob)" when empty).
    QString displayText() const;
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    // Binary columns. The bytes are never part of the data set's snapshot: they are read
    // from the database when asked and written when the record is posted.
    qint64 blobSize() const;
    // The whole value in memory; for pictures and other small values.
    QByteArray readBlob() const;
    // Streams the value into a device; throws DataError (FileError for a file) when the
    // device fails, with what it received until then left there.
    void saveTo(QIODevice& out) const;
    // Streams the value into a file, which is replaced only when the whole value is written;
    // throws FileError when the file cannot be written.
    void saveToFile(const QString& path) const;
    // Replaces the value with these bytes when the record is posted.
    void loadFromBytes(const QByteArray& bytes);
    // Replaces the value with the file's bytes, streamed when the record is posted. Throws
    // FileError when the file cannot be read and DataError when it is too large to store.
    void loadFromFile(const QString& path);

private:
    friend class DataSet;
    Field(DataSet* dataSet, FieldDef def, int index)
        : dataSet_(dataSet)
        , def_(std::move(def))
        , index_(index) {}

    DataSet* dataSet_;
    FieldDef def_;
    int index_;
    QString label_;
};

// Where the data set returns with gotoBookmark.
struct Bookmark {
    qint64 rowId = 0;
    int index = -1;
    bool isValid() const { return index >= 0; }
};

// A whole table read in key order into a snapshot, with a current record and the usual
// browse / edit / insert states. Every change is written by post in one transaction. Binary
// and long-text values are not read with the table: a binary value is read when its bytes are
// asked for, a long text when its value is, by the row's key.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    // declaredFields: the columns the program relies on, checked on open; empty to take the
    // field list from the table.
    DataSet(Database* database, QString tableName, QList<FieldDef> declaredFields = {},
            QObject* parent = nullptr);
    ~DataSet() override;

    Database* database() const { return db_; }
    void setDatabase(Database* database);
    const QString& tableName() const { return table_; }
    // Only while the data set is closed.
    void setTableName(const QString& name);

    State state() const { return state_; }
    bool isActive() const { return state_ != State::Inactive; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // Reads the table; does nothing when the data set is open. A missing table or declared
    // column fails with the data layer's error text and the data set stays closed.
    void open();
    // Why the last open failed; empty after a successful open or a change of table.
    const QString& openError() const { return openError_; }
    // Ends reading; an edit not yet posted is dropped.
    void close();
    // Posts an edit in progress, reads the table afresh and returns to the same record.
    void refresh();

    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return rows_.empty(); }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    // The current record's position from 0, or -1 when there is none.
    int recordIndex() const { return current_; }
    // Makes the record at this position current, posting an edit in progress first.
    void moveTo(int index);

    // Posts an edit in progress, then makes current the record whose column begins with the
    // value (letter case ignored; with partialKey false the whole value must match) that
    // comes first in ascending order of that column. On a miss the current record stays.
    bool locate(const QString& column, const QString& value, bool partialKey = true);

    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    Field* findField(const QString& name) const;
    // Throws DataError naming the column when the data set has none of that name.
    Field& fieldByName(const QString& name) const;

    // Starts editing the current record; on an empty table it starts a new record.
    void edit();
    // Starts a new record before the current one, or after the last one when new records go
    // last.
    void insert();
    // For a table shown in the order of its key, where a new record's place is after the last
    // one whatever record is current.
    void setNewRecordsLast(bool last) { newRecordsLast_ = last; }
    // Starts a new record after the last one.
    void append();
    // Writes the record being edited; the bound controls write their values first. A record
    // whose values all equal what is stored is not written: a new one is dropped, an edited
    // one returns to browsing.
    void post();
    void cancel();
    // Deletes the current record (a new record not yet posted is just dropped).
    void remove();
    // Makes column a value of the whole table, kept on its first record: removing the first
    // record moves the value to the next one in the same transaction, and removing the only
    // record is refused with a DataError of this text.
    void keepOnFirstRecord(const QString& column, const QString& refusal);
    // Posts an edit in progress; does nothing otherwise.
    void checkBrowseMode();
    bool isModified() const { return modified_; }

    Bookmark bookmark() const;
    // False when the record is gone; the current record then stays.
    bool gotoBookmark(const Bookmark& bookmark);

    // Suspends and resumes the notifications that keep bound controls up to date. Resuming
    // with no suspension pending does nothing.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // Values of any record, for grids: the record being edited shows its pending values.
    QVariant value(int row, int field) const;
    QString displayText(int row, int field) const;

    // Called while a large binary value is streamed: bytes done, bytes in all.
    void setProgressHandler(std::function<void(qint64, qint64)> handler);

signals:
    void activeChanged();
    void stateChanged();
    // The set of records changed: read again, a record added, removed or dropped.
    void dataSetChanged();
    // Another record became current.
    void recordMoved();
    // A value of the current record changed; -1 for the whole record.
    void recordChanged(int field);
    // Asked at the start of post: bound controls write the values they hold.
    void updateRecord();

private:
    friend class Field;
    struct Row {
        qint64 rowId = 0; // 0 for a record not yet posted
        std::vector<QVariant> values;
    };
    struct BlobSource {
        enum class Kind { None, Bytes, File } kind = Kind::None;
        QByteArray bytes;
        QString path;
        qint64 size = 0;
    };
    enum Event : unsigned {
        ActiveEvent = 1,
        StateEvent = 2,
        DataSetEvent = 4,
        MovedEvent = 8,
        RecordEvent = 16,
    };

    void requireActive() const;
    void requireEditing() const;
    void readFields();
    void readRows();
    // The index that lists the short columns of a table whose long values come before some of
    // them, made when missing; empty when the table needs none or the file cannot take it.
    QString shortColumnsIndex();
    void setCurrent(int index, bool bof, bool eof);
    void setState(State state);
    void startInsert(int position);
    const Row& currentRow() const;
    QVariant currentValue(int field) const;
    // A snapshot value, long text read from the database the first time.
    const QVariant& storedValue(int row, int field) const;
    // Whether a long-text value, read or not, is empty; reads nothing.
    bool isEmptyText(int row, int field) const;
    void setCurrentValue(int field, const QVariant& value);
    void stageBlob(int field, BlobSource source);
    QByteArray readStoredBlob(qint64 rowId, int field) const;
    void streamStoredBlob(qint64 rowId, int field, class QIODevice& out) const;
    std::vector<QVariant> validatedValues() const;
    bool changesStoredRecord(const std::vector<QVariant>& storage) const;
    void writeRecord(const std::vector<QVariant>& storage);
    void writeBlob(qint64 rowId, int field, const BlobSource& source);
    void notify(unsigned events, int field = -1);
    void reportProgress(qint64 done, qint64 total) const;
    QString quotedTable() const;

    Database* db_;
    QString table_;
    QList<FieldDef> declared_;
    std::vector<std::unique_ptr<Field>> fields_;
    // Long text is read into the snapshot when it is first asked for: rows hold a marker
    // until then, so reading a table reads no long text at all.
    mutable std::vector<Row> rows_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    State state_ = State::Inactive;
    mutable Row buffer_;
    std::vector<bool> changed_;
    std::vector<BlobSource> blobs_;
    bool modified_ = false;
    int disabled_ = 0;
    unsigned pending_ = 0;
    std::function<void(qint64, qint64)> progress_;
    QString openError_;
    bool newRecordsLast_ = false;
    QString firstRecordColumn_;
    QString lastRecordRefusal_;
};

} // namespace hl
