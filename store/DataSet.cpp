/*
 * Provides an in-memory view of one SQLite table: DataSet reads the table's columns and a snapshot
 * of its rows, keeps a current row and a Browse, Edit or Insert state, and each Field reads and
 * writes the current row through it. Edits go into a buffer row, with a changed flag per field and
 * a staged source for each binary column. post validates the buffer, drops edits that change
 * nothing, writes the rest in one transaction and copies the buffer back into the snapshot. The
 * snapshot never holds binary bytes, only their sizes, and a long text is fetched by rowid the
 * first time it is asked for. Navigation first posts any pending edit, and every change is
 * announced through notify, which disableControls can hold back until enableControls.
 */
#include "store/DataSet.h"

#include "store/Currency.h"
#include "store/DataError.h"
#include "store/Database.h"
#include "store/FieldValue.h"
#include "store/PrivateFile.h"
#include "store/Sqlite.h"
#include "store/StreamCopy.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace hl {

namespace {

// What a snapshot row holds for a long text that is there but not read yet.
struct UnreadText {};

// A memo that is not NULL is held in the snapshot as an UnreadText marker until storedValue
// replaces it with its text.
bool isUnread(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<UnreadText>();
}

// A prepared statement on the data set's connection.
class Statement : public sqlite::Statement {
public:
    Statement(const Database& db, const QString& sql)
        : sqlite::Statement(db.handle(), sql.toUtf8()) {}
};

// BEGIN IMMEDIATE takes the write lock at the start, so a busy database fails here and not halfway
// through the writes. When the object is destroyed without a successful commit, for example while
// an exception unwinds, the work is rolled back, and any error from that ROLLBACK is ignored.
class Transaction {
public:
    explicit Transaction(const Database& db)
        : db_(db) {
        db_.exec("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (!done_)
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        db_.exec("COMMIT");
        // done_ is set only after COMMIT returns, so a failed commit still gets rolled back by the
        // destructor.
        done_ = true;
    }

private:
    const Database& db_;
    bool done_ = false;
};

QVariant readColumn(sqlite3_stmt* stmt, int column, FieldKind kind) {
    // A NULL column is read as an invalid QVariant, whatever the field's kind.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QVariant();
    switch (kind) {
    case FieldKind::AutoIncrement:
    case FieldKind::Binary:
        // A Binary column is read as an integer because readRows selects length() for it: the
        // snapshot keeps the size, not the bytes.
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case FieldKind::SmallInt:
        return QVariant(sqlite3_column_int(stmt, column));
    case FieldKind::Currency:
        return QVariant::fromValue(Currency::fromUnits(sqlite3_column_int64(stmt, column)));
    case FieldKind::Float:
        return QVariant(sqlite3_column_double(stmt, column));
    case FieldKind::Boolean:
        return QVariant(sqlite3_column_int(stmt, column) != 0);
    case FieldKind::DateTime: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                              sqlite3_column_bytes(stmt, column));
        if (const auto dt = parseDateTime(text))
            return QVariant(*dt);
        // Date text that does not parse is kept as plain text rather than lost.
        return QVariant(text);
    }
    case FieldKind::Text:
    case FieldKind::Memo:
        break;
    }
    // Text and Memo fields come out of the switch and are read here as UTF-8 text.
    return QVariant(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                          sqlite3_column_bytes(stmt, column)));
}

// Null or invalid values bind SQL NULL for every kind. Any bind failure is passed to db.fail().
void bindValue(const Database& db, sqlite3_stmt* stmt, int position, FieldKind kind,
               const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, position);
    } else {
        switch (kind) {
        case FieldKind::AutoIncrement:
            rc = sqlite3_bind_int64(stmt, position, value.toLongLong());
            break;
        case FieldKind::SmallInt:
            rc = sqlite3_bind_int(stmt, position, value.toInt());
            break;
        case FieldKind::Boolean:
            rc = sqlite3_bind_int(stmt, position, value.toBool() ? 1 : 0);
            break;
        case FieldKind::Currency:
            rc = sqlite3_bind_int64(stmt, position, value.value<Currency>().units());
            break;
        case FieldKind::Float:
            rc = sqlite3_bind_double(stmt, position, value.toDouble());
            break;
        case FieldKind::DateTime: {
            const QByteArray text = storedDateTime(value.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(stmt, position, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case FieldKind::Binary:
            // A Binary value is its size in bytes, and a zeroblob of that size reserves room in
            // the row. writeBlob then fills it through incremental blob I/O.
            rc = sqlite3_bind_zeroblob(stmt, position, static_cast<int>(value.toLongLong()));
            break;
        case FieldKind::Text:
        case FieldKind::Memo: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, position, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        db.fail();
}

// Sizes are given in whole MB, rounded down: 3500000 bytes shows as "3 MB".
QString tooLargeMessage(const QString& what, qint64 size, qint64 limit) {
    return QStringLiteral(
               "%1 is too large to store (%2 MB); a stored value can hold at most %3 MB.")
        .arg(what)
        .arg(size / (1024 * 1024))
        .arg(limit / (1024 * 1024));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field

QVariant Field::value() const {
    // A binary field's value is its byte count, or null when it holds zero bytes.
    if (isBinary())
        return blobSize() > 0 ? QVariant(blobSize()) : QVariant();
    return dataSet_->currentValue(index_);
}

void Field::setValue(const QVariant& value) {
    if (isBinary()) {
        if (!value.isNull())
            throw DataError(
                QStringLiteral("\"%1\" is binary; load its bytes instead.").arg(name()));
        // Setting a binary field to null stages an empty byte source of size 0, which post writes
        // as NULL.
        dataSet_->stageBlob(index_, {DataSet::BlobSource::Kind::Bytes, {}, {}, 0});
        return;
    }
    if (isReadOnly())
        throw DataError(QStringLiteral("Field '%1' cannot be modified.").arg(name()));
    // A value that converts is kept typed; anything else is kept as given and refused by post.
    const auto converted = convertFieldValue(kind(), value);
    // A value that does not convert is kept as given so that post can refuse it with
    // fieldValueProblem's message.
    dataSet_->setCurrentValue(index_, converted ? *converted : value);
}

QString Field::asString() const {
    if (isBinary())
        return QString();
    return fieldValueText(kind(), dataSet_->currentValue(index_));
}

void Field::setAsString(const QString& text) {
    // An empty string is stored as null, not as empty text.
    setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

QString Field::displayText() const {
    if (dataSet_->current_ < 0)
        return QString();
    return dataSet_->displayText(dataSet_->current_, index_);
}

bool Field::isNull() const {
    if (isBinary())
        return blobSize() == 0;
    const QVariant v = dataSet_->currentValue(index_);
    return !v.isValid() || v.isNull();
}

qint64 Field::blobSize() const {
    // While editing, a staged source's size overrides the stored one. Otherwise the snapshot value
    // is the length() that readRows selected.
    if (!isBinary() || dataSet_->current_ < 0)
        return 0;
    if (dataSet_->isEditing() && dataSet_->blobs_[index_].kind != DataSet::BlobSource::Kind::None)
        return dataSet_->blobs_[index_].size;
    return dataSet_->currentValue(index_).toLongLong();
}

QByteArray Field::readBlob() const {
    if (!isBinary() || blobSize() == 0)
        return QByteArray();
    // While editing, a staged value is read from its bytes or from its file, which is read whole
    // into memory.
    if (dataSet_->isEditing()) {
        const auto& source = dataSet_->blobs_[index_];
        if (source.kind == DataSet::BlobSource::Kind::Bytes)
            return source.bytes;
        if (source.kind == DataSet::BlobSource::Kind::File) {
            QFile file(source.path);
            if (!file.open(QIODevice::ReadOnly))
                throw FileError(source.path, file.errorString());
            return file.readAll();
        }
    }
    const auto& row = dataSet_->currentRow();
    // A record that has not been posted has rowId 0 and nothing stored to read yet.
    if (row.rowId == 0)
        return QByteArray();
    return dataSet_->readStoredBlob(row.rowId, index_);
}

void Field::saveTo(QIODevice& out) const {
    const auto& source = dataSet_->isEditing() ? dataSet_->blobs_[index_] : DataSet::BlobSource{};
    if (source.kind == DataSet::BlobSource::Kind::None) {
        const auto& row = dataSet_->currentRow();
        // A stored blob is streamed in chunks, with progress reports, and is never read whole into
        // memory.
        if (row.rowId != 0 && blobSize() > 0)
            dataSet_->streamStoredBlob(row.rowId, index_, out);
    } else if (source.kind == DataSet::BlobSource::Kind::File) {
        // A file chosen but not yet posted streams straight across, as a stored value does.
        QFile in(source.path);
        if (!in.open(QIODevice::ReadOnly))
            throw FileError(source.path, in.errorString());
        copyStream(in, out, in.size());
    } else {
        // Staged bytes are wrapped in a QBuffer so that all three sources share copyStream.
        QBuffer in;
        in.setData(source.bytes);
        in.open(QIODevice::ReadOnly);
        copyStream(in, out, in.size());
    }
}

void Field::saveToFile(const QString& path) const {
    // A copy of a stored value is a decrypted copy: for its owner's eyes only.
    PrivateFile saved(path);
    if (!saved.open())
        throw FileError(path, saved.errorString());
    // The file is committed only after saveTo returns; if saveTo throws, the commit is never
    // reached.
    saveTo(saved.device());
    if (!saved.commit())
        throw FileError(path, saved.errorString());
}

void Field::loadFromBytes(const QByteArray& bytes) {
    if (!isBinary())
        throw DataError(QStringLiteral("\"%1\" is not a binary column.").arg(name()));
    // The limit is the database connection's own maximum value length. The bytes stay in memory
    // until post.
    const qint64 limit = dataSet_->db_->maxValueLength();
    if (bytes.size() > limit)
        throw DataError(tooLargeMessage(QStringLiteral("The value"), bytes.size(), limit));
    dataSet_->stageBlob(index_, {DataSet::BlobSource::Kind::Bytes, bytes, {}, bytes.size()});
}

void Field::loadFromFile(const QString& path) {
    if (!isBinary())
        throw DataError(QStringLiteral("\"%1\" is not a binary column.").arg(name()));
    // Unlike loadFromBytes, this needs edit mode to be started beforehand. Only the absolute path
    // and size are recorded, and the file is read at post, so it has to still be readable then.
    dataSet_->requireEditing();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    const qint64 size = file.size();
    const qint64 limit = dataSet_->db_->maxValueLength();
    if (size > limit)
        throw DataError(tooLargeMessage(QStringLiteral("The file \"%1\"").arg(path), size, limit));
    dataSet_->stageBlob(
        index_, {DataSet::BlobSource::Kind::File, {}, QFileInfo(path).absoluteFilePath(), size});
}

// ---------------------------------------------------------------------------------------------
// DataSet

DataSet::DataSet(Database* database, QString tableName, QList<FieldDef> declaredFields,
                 QObject* parent)
    : QObject(parent)
    , db_(database)
    , table_(std::move(tableName))
    , declared_(std::move(declaredFields)) {}

DataSet::~DataSet() = default;

void DataSet::setDatabase(Database* database) {
    // Swapping the connection while rows from the old one are held would mix the two, so it is
    // refused while the set is open.
    if (isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on an open dataset"));
    db_ = database;
}

void DataSet::setTableName(const QString& name) {
    if (isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on an open dataset"));
    table_ = name;
    // A new table name clears the previous table's open error.
    openError_.clear();
}

QString DataSet::quotedTable() const {
    return quoteIdentifier(table_);
}

void DataSet::requireActive() const {
    if (!isActive())
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::requireEditing() const {
    if (!isEditing())
        throw DataError(QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::readFields() {
    if (!db_)
        throw DataError(QStringLiteral("No database is open."));
    Statement info(*db_, QStringLiteral("PRAGMA table_info(%1)").arg(quotedTable()));
    QList<FieldDef> actual;
    // table_info returns the column name in column 1, the declared type in column 2 and the
    // primary-key flag in column 5.
    while (info.step()) {
        FieldDef def;
        def.name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2)));
        def.kind = kindFromDeclaredType(type, sqlite3_column_int(info.get(), 5) != 0, &def.size);
        actual.append(def);
    }
    if (actual.isEmpty()) {
        // Preparing a query of the table gives the data layer's own text ("no such table: People").
        Statement probe(*db_, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedTable()));
    }

    QList<FieldDef> defs = actual;
    // With no declared fields, every actual column is used in table order. Otherwise exactly the
    // declared columns are used, in declared order, matched ignoring case. Example: a declared
    // text(40) accepts an actual text(50) but refuses text(30).
    if (!declared_.isEmpty()) {
        defs.clear();
        for (const auto& want : declared_) {
            const auto found = std::find_if(actual.begin(), actual.end(), [&](const FieldDef& d) {
                return d.name.compare(want.name, Qt::CaseInsensitive) == 0;
            });
            if (found == actual.end())
                throw DataError(QStringLiteral("no such column: %1").arg(want.name));
            if (found->kind != want.kind ||
                (want.kind == FieldKind::Text && found->size < want.size)) {
                throw DataError(
                    QStringLiteral("Column \"%1\" of table \"%2\" is not %3 as expected.")
                        .arg(want.name, table_,
                             want.kind == FieldKind::Text
                                 ? QStringLiteral("text(%1)").arg(want.size)
                                 : kindName(want.kind)));
            }
            defs.append(*found);
        }
    }
    fields_.clear();
    // A field's index is its position in fields_ and in every snapshot row. readRows adds one to
    // it to skip the rowid column.
    for (int i = 0; i < defs.size(); ++i)
        fields_.push_back(std::unique_ptr<Field>(new Field(this, defs[i], i)));
}

void DataSet::readRows() {
    // rowid is selected first so that each row can be written, deleted and bookmarked by it.
    QStringList columns{QStringLiteral("rowid")};
    for (const auto& field : fields_) {
        // Binary columns stay in the database; the snapshot keeps their size only. Of a long
        // text only its type is read, which SQLite answers without reading the text.
        const QString column = quoteIdentifier(field->name());
        columns.append(field->isBinary() ? QStringLiteral("length(%1)").arg(column)
                       : field->isMemo() ? QStringLiteral("typeof(%1)").arg(column)
                                         : column);
    }
    const QString index = shortColumnsIndex();
    Statement select(
        *db_, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                  .arg(columns.join(QLatin1Char(',')), quotedTable(),
                       index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + index));
    std::vector<Row> rows;
    while (select.step()) {
        Row row;
        row.rowId = sqlite3_column_int64(select.get(), 0);
        row.values.reserve(fields_.size());
        for (const auto& field : fields_) {
            const int column = field->index() + 1;
            if (field->isMemo()) {
                const auto* type =
                    reinterpret_cast<const char*>(sqlite3_column_text(select.get(), column));
                // typeof gives "null" only for a NULL. Any other value, an empty string included,
                // becomes the unread marker.
                const bool null = type && std::strcmp(type, "null") == 0;
                row.values.push_back(null ? QVariant() : QVariant::fromValue(UnreadText{}));
            } else
                row.values.push_back(readColumn(select.get(), column, field->kind()));
        }
        rows.push_back(std::move(row));
    }
    // The snapshot is replaced only once every row has been read.
    rows_ = std::move(rows);
}

QString DataSet::shortColumnsIndex() {
    // A column stored after a long value is reached only by reading through that value, page
    // after page: a table of photographs or long pages would be read whole to list it. An
    // index of the short columns gives them without touching the long values, which SQLite
    // then reads from the table only as far as their type and size.
    QStringList shortColumns;
    bool afterLong = false;
    bool needed = false;
    // An index is needed only when a short column follows a binary or memo one. Example: with
    // Name, Photo, Age, the index covers (Name, Age); with Name, Age, Photo, no index is made.
    for (const auto& field : fields_) {
        if (field->isBinary() || field->isMemo()) {
            afterLong = true;
            continue;
        }
        needed = needed || afterLong;
        shortColumns.append(quoteIdentifier(field->name()));
    }
    if (!needed)
        return {};
    // The name is derived from the table, and IF NOT EXISTS makes repeated opens reuse the same
    // index.
    const QString name = quoteIdentifier(table_ + QStringLiteral(" short columns"));
    try {
        db_->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                      .arg(name, quotedTable(), shortColumns.join(QLatin1Char(',')))
                      .toUtf8()
                      .constData());
    } catch (const DataError&) {
        // A file that cannot be written is read the long way.
        return {};
    }
    return name;
}

void DataSet::open() {
    if (isActive())
        return;
    // On failure the text is kept in openError_ and the error is rethrown, with the set left
    // inactive.
    try {
        readFields();
        readRows();
    } catch (const DataError& e) {
        openError_ = e.text();
        throw;
    }
    openError_.clear();
    // The set opens on the first row, or on no row (-1) when the table is empty.
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    state_ = State::Browse;
    notify(ActiveEvent | StateEvent | DataSetEvent | MovedEvent);
}

void DataSet::close() {
    if (!isActive())
        return;
    // The field list survives closing; only rows, edit buffers and the position are dropped.
    rows_.clear();
    blobs_.clear();
    changed_.clear();
    buffer_ = Row{};
    current_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = State::Inactive;
    notify(ActiveEvent | StateEvent | DataSetEvent | MovedEvent);
}

void DataSet::refresh() {
    requireActive();
    // Any pending edit is posted first, since rereading would replace the row being edited.
    checkBrowseMode();
    const qint64 rowId = current_ >= 0 ? rows_[current_].rowId : 0;
    const int index = current_;
    readRows();
    int found = -1;
    for (int i = 0; i < recordCount() && found < 0; ++i) {
        if (rows_[i].rowId == rowId)
            found = i;
    }
    // When the current record has gone, the position stays at its old index, clamped. Example: at
    // index 5, with four rows left after the reread, the new position is 3.
    if (found < 0)
        found = rows_.empty() ? -1 : std::clamp(index, 0, recordCount() - 1);
    current_ = found;
    bof_ = current_ <= 0;
    eof_ = rows_.empty();
    notify(DataSetEvent | MovedEvent);
}

void DataSet::setCurrent(int index, bool bof, bool eof) {
    // Reaching an end counts as a move too: it changes what a navigator offers.
    if (index != current_ || bof != bof_ || eof != eof_) {
        current_ = index;
        bof_ = bof;
        eof_ = eof;
        notify(MovedEvent);
    }
}

void DataSet::moveTo(int index) {
    requireActive();
    // The position of a new record is remembered before checkBrowseMode's post can drop it.
    const int inserted = state_ == State::Insert ? current_ : -1;
    const int before = recordCount();
    checkBrowseMode();
    // A new record left empty is dropped by the post, and the records after it move up.
    if (inserted >= 0 && recordCount() < before && index > inserted)
        --index;
    if (rows_.empty())
        return;
    setCurrent(std::clamp(index, 0, recordCount() - 1), false, false);
}

void DataSet::first() {
    requireActive();
    checkBrowseMode();
    setCurrent(rows_.empty() ? -1 : 0, true, rows_.empty());
}

void DataSet::last() {
    requireActive();
    checkBrowseMode();
    // On an empty set this gives index -1 with both ends set.
    setCurrent(recordCount() - 1, rows_.empty(), true);
}

void DataSet::next() {
    requireActive();
    checkBrowseMode();
    // At the last row, next stays put and only sets the end flag, which setCurrent still
    // announces.
    if (rows_.empty() || current_ >= recordCount() - 1)
        setCurrent(current_, bof_, true);
    else
        setCurrent(current_ + 1, false, false);
}

void DataSet::prior() {
    requireActive();
    checkBrowseMode();
    if (rows_.empty() || current_ <= 0)
        setCurrent(current_, true, eof_);
    else
        setCurrent(current_ - 1, false, false);
}

// Matching ignores case; partialKey asks only for a prefix. Among matches the smallest text wins,
// and the earliest row on ties. Example: "sm" with Smythe and Smith picks Smith. Every row's text
// is read, so unread memos are loaded.
bool DataSet::locate(const QString& column, const QString& value, bool partialKey) {
    requireActive();
    checkBrowseMode();
    const Field& field = fieldByName(column);
    int best = -1;
    QString bestText;
    for (int i = 0; i < recordCount(); ++i) {
        const QString text = fieldValueText(field.kind(), storedValue(i, field.index()));
        const bool match = partialKey ? text.startsWith(value, Qt::CaseInsensitive)
                                      : text.compare(value, Qt::CaseInsensitive) == 0;
        if (match && (best < 0 || text.compare(bestText, Qt::CaseInsensitive) < 0)) {
            best = i;
            bestText = text;
        }
    }
    if (best < 0)
        return false;
    setCurrent(best, false, false);
    return true;
}

Field* DataSet::findField(const QString& name) const {
    for (const auto& field : fields_) {
        // The first field whose name matches, ignoring case, is returned.
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
    if (Field* field = findField(name))
        return *field;
    throw DataError(QStringLiteral("%1: Field '%2' not found").arg(table_, name));
}

const DataSet::Row& DataSet::currentRow() const {
    if (isEditing())
        return buffer_;
    // With no current row, rows_.at(-1) throws std::out_of_range.
    return rows_.at(current_);
}

QVariant DataSet::currentValue(int field) const {
    if (current_ < 0)
        return QVariant();
    return value(current_, field);
}

const QVariant& DataSet::storedValue(int row, int field) const {
    // An unread memo is fetched by rowid and kept in the snapshot, so later reads do not query
    // again.
    QVariant& value = rows_[static_cast<size_t>(row)].values[static_cast<size_t>(field)];
    if (!isUnread(value))
        return value;
    const Field& column = *fields_[static_cast<size_t>(field)];
    Statement select(*db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                               .arg(quoteIdentifier(column.name()), quotedTable()));
    sqlite3_bind_int64(select.get(), 1, rows_[static_cast<size_t>(row)].rowId);
    // A row another program took away since the table was read has nothing to show.
    value = select.step() ? readColumn(select.get(), 0, column.kind()) : QVariant();
    return value;
}

bool DataSet::isEmptyText(int row, int field) const {
    const QVariant& v = row == current_ && isEditing()
                            ? buffer_.values[static_cast<size_t>(field)]
                            : rows_[static_cast<size_t>(row)].values[static_cast<size_t>(field)];
    // An unread memo counts as not empty without being read, since readRows found it not NULL.
    return !isUnread(v) && v.toString().isEmpty();
}

// Writing a field starts editing by itself. The field is marked changed even when the new value
// equals the old one; changesStoredRecord makes that comparison later.
void DataSet::setCurrentValue(int field, const QVariant& value) {
    if (!isEditing())
        edit();
    buffer_.values[field] = value;
    changed_[field] = true;
    modified_ = true;
    notify(RecordEvent, field);
}

void DataSet::stageBlob(int field, BlobSource source) {
    if (!isEditing())
        edit();
    blobs_[field] = std::move(source);
    // The buffer shows the staged size so that value and blobSize reflect it. Binary changes are
    // tracked by the source's kind, not by changed_.
    buffer_.values[field] = blobs_[field].size > 0 ? QVariant(blobs_[field].size) : QVariant();
    modified_ = true;
    notify(RecordEvent, field);
}

void DataSet::setState(State state) {
    if (state_ != state) {
        state_ = state;
        notify(StateEvent);
    }
}

void DataSet::edit() {
    requireActive();
    if (isEditing())
        return;
    // On an empty table, editing appends a new record instead.
    if (rows_.empty()) {
        append();
        return;
    }
    // The buffer copies the snapshot row, unread memo markers included; value() loads them when
    // they are first asked for.
    buffer_ = rows_[current_];
    changed_.assign(fields_.size(), false);
    blobs_.assign(fields_.size(), BlobSource{});
    modified_ = false;
    setState(State::Edit);
}

void DataSet::startInsert(int position) {
    checkBrowseMode();
    Row row;
    row.values.resize(fields_.size());
    // The blank row goes into the snapshot so that views show it at once. Its rowId of 0 marks it
    // as not yet written.
    rows_.insert(rows_.begin() + position, row);
    buffer_ = row;
    changed_.assign(fields_.size(), false);
    blobs_.assign(fields_.size(), BlobSource{});
    modified_ = false;
    current_ = position;
    bof_ = eof_ = false;
    state_ = State::Insert;
    notify(StateEvent | DataSetEvent | MovedEvent);
}

void DataSet::insert() {
    requireActive();
    checkBrowseMode();
    // A new record goes at the end when newRecordsLast_ is set; otherwise it goes before the
    // current row, or at 0 when there is none.
    startInsert(newRecordsLast_ ? recordCount() : current_ < 0 ? 0 : current_);
}

void DataSet::append() {
    requireActive();
    checkBrowseMode();
    startInsert(recordCount());
}

void DataSet::checkBrowseMode() {
    // Leaving edit mode always posts. A validation error thrown by post stops the move that called
    // this.
    if (isEditing())
        post();
}

std::vector<QVariant> DataSet::validatedValues() const {
    std::vector<QVariant> storage(fields_.size());
    for (const auto& field : fields_) {
        const int i = field->index();
        // Only changed, writable, non-binary fields are checked. The other slots stay invalid and
        // are never written.
        if (field->isBinary() || field->isReadOnly() || !changed_[i])
            continue;
        const FieldDef def{field->name(), field->kind(), field->size()};
        if (const QString problem = fieldValueProblem(def, buffer_.values[i]); !problem.isEmpty())
            throw DataError(problem);
        storage[i] = *convertFieldValue(field->kind(), buffer_.values[i]);
    }
    return storage;
}

bool DataSet::changesStoredRecord(const std::vector<QVariant>& storage) const {
    // The snapshot row still holds the stored values (empty ones for a new record).
    const auto isEmpty = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    for (const auto& field : fields_) {
        const int i = field->index();
        const QVariant& before =
            field->isMemo() && changed_[i] ? storedValue(current_, i) : rows_[current_].values[i];
        if (field->isBinary()) {
            const BlobSource& source = blobs_[i];
            // A staged blob counts as a change when it has bytes, or when it clears a blob that
            // held some.
            if (source.kind != BlobSource::Kind::None && (source.size > 0 || !isEmpty(before)))
                return true;
            continue;
        }
        if (field->isReadOnly() || !changed_[i])
            continue;
        const QVariant& after = storage[i];
        // Two empty values are equal whatever their types. Example: a new record whose typed text
        // was erased again counts as unchanged and is cancelled by post.
        if (isEmpty(before) != isEmpty(after) || (!isEmpty(after) && before != after))
            return true;
    }
    return false;
}

void DataSet::post() {
    requireActive();
    if (!isEditing())
        return;
    // updateRecord lets views push their pending text into fields first. A handler may cancel the
    // edit, hence the second check.
    emit updateRecord();
    if (!isEditing())
        return;
    const std::vector<QVariant> storage = validatedValues();
    if (!changesStoredRecord(storage)) {
        // A new record nobody filled in is not kept, and an edit that changed nothing writes
        // nothing: leaving the record must not invent blank rows.
        cancel();
        return;
    }
    // If writing throws, the set stays in edit mode with the buffer intact, so the user can
    // correct it and post again.
    writeRecord(storage);
    for (const auto& field : fields_) {
        const int i = field->index();
        // The snapshot takes the converted, typed values rather than the values as entered.
        if (changed_[i] && !field->isBinary())
            buffer_.values[i] = storage[i];
    }
    rows_[current_] = buffer_;
    blobs_.clear();
    changed_.clear();
    modified_ = false;
    setState(State::Browse);
    notify(RecordEvent);
}

void DataSet::writeRecord(const std::vector<QVariant>& storage) {
    const bool inserting = state_ == State::Insert;
    QStringList columns;
    std::vector<int> bound;
    for (const auto& field : fields_) {
        const int i = field->index();
        const bool blobChanged = field->isBinary() && blobs_[i].kind != BlobSource::Kind::None;
        // The columns written are the changed writable ones plus every binary column with a staged
        // source.
        if ((changed_[i] && !field->isBinary() && !field->isReadOnly()) || blobChanged) {
            columns.append(quoteIdentifier(field->name()));
            bound.push_back(i);
        }
    }
    // An edit with nothing to write runs no SQL; an insert with no columns still adds a row, using
    // DEFAULT VALUES.
    if (!inserting && bound.empty())
        return;

    // File readability is checked before the transaction takes the write lock.
    for (int i : bound) {
        const auto& source = blobs_[i];
        if (source.kind == BlobSource::Kind::File && !QFileInfo(source.path).isReadable())
            throw FileError(source.path, QStringLiteral("The file cannot be read."));
    }

    Transaction transaction(*db_);
    QString sql;
    if (inserting) {
        sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedTable(), columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else {
        QStringList sets;
        for (const QString& column : columns)
            sets.append(column + QStringLiteral("=?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                  .arg(quotedTable(), sets.join(QLatin1Char(',')));
    }
    Statement statement(*db_, sql);
    int position = 1;
    for (int i : bound) {
        const auto& field = *fields_[i];
        // A binary column binds its size, which reserves a zeroblob, or NULL when its size is 0.
        const QVariant value = field.isBinary()
                                   ? (blobs_[i].size > 0 ? QVariant(blobs_[i].size) : QVariant())
                                   : storage[i];
        bindValue(*db_, statement.get(), position++, field.kind(), value);
    }
    if (!inserting)
        sqlite3_bind_int64(statement.get(), position, buffer_.rowId);
    statement.step();

    const qint64 rowId = inserting ? sqlite3_last_insert_rowid(db_->handle()) : buffer_.rowId;
    // Blob bytes can be written only once the row exists. Doing so inside the transaction means a
    // failed write also rolls back the row.
    for (int i : bound) {
        if (fields_[i]->isBinary() && blobs_[i].size > 0)
            writeBlob(rowId, i, blobs_[i]);
    }
    transaction.commit();

    buffer_.rowId = rowId;
    // Each AutoIncrement field receives the row id, so the snapshot shows it without rereading the
    // table.
    for (const auto& field : fields_) {
        if (field->kind() == FieldKind::AutoIncrement)
            buffer_.values[field->index()] = QVariant(static_cast<qlonglong>(rowId));
    }
}

void DataSet::writeBlob(qint64 rowId, int field, const BlobSource& source) {
    sqlite::Blob blob(db_->handle(), table_, fields_[field]->name(), rowId, QIODevice::WriteOnly);
    if (source.kind == BlobSource::Kind::Bytes) {
        // A short write of in-memory bytes is reported with the blob's own error text.
        if (blob.write(source.bytes) != source.bytes.size())
            throw DataError(blob.errorString());
        return;
    }
    QFile file(source.path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(source.path, file.errorString());
    // A file is streamed into the blob in chunks, reporting progress as it goes.
    copyStream(file, blob, source.size,
               [this](qint64 done, qint64 total) { reportProgress(done, total); });
}

QByteArray DataSet::readStoredBlob(qint64 rowId, int field) const {
    sqlite::Blob blob(db_->handle(), table_, fields_[field]->name(), rowId, QIODevice::ReadOnly);
    // The whole stored value is read into memory at once; an empty blob skips the read.
    QByteArray bytes(blob.size(), Qt::Uninitialized);
    if (!bytes.isEmpty() && blob.read(bytes.data(), bytes.size()) != bytes.size())
        throw DataError(blob.errorString());
    return bytes;
}

void DataSet::streamStoredBlob(qint64 rowId, int field, QIODevice& out) const {
    sqlite::Blob blob(db_->handle(), table_, fields_[field]->name(), rowId, QIODevice::ReadOnly);
    copyStream(blob, out, blob.size(),
               [this](qint64 done, qint64 total) { reportProgress(done, total); });
}

void DataSet::cancel() {
    if (!isEditing())
        return;
    const bool inserting = state_ == State::Insert;
    // An unposted new record is removed from the snapshot. When it was the last row, the position
    // moves back one: inserting after three rows and cancelling leaves index 2.
    if (inserting) {
        rows_.erase(rows_.begin() + current_);
        if (current_ >= recordCount())
            current_ = recordCount() - 1;
    }
    buffer_ = Row{};
    blobs_.clear();
    changed_.clear();
    modified_ = false;
    eof_ = rows_.empty();
    state_ = State::Browse;
    notify(StateEvent | (inserting ? DataSetEvent | MovedEvent : RecordEvent));
}

void DataSet::remove() {
    requireActive();
    // A new record is only discarded, since nothing of it has been stored.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        throw DataError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const Field* kept = firstRecordColumn_.isEmpty() ? nullptr : &fieldByName(firstRecordColumn_);
    // With a kept column, the only remaining record cannot be deleted; the refusal text set by
    // keepOnFirstRecord is thrown instead.
    if (kept && rows_.size() == 1)
        throw DataError(lastRecordRefusal_);
    // A pending edit is abandoned, not posted, before the delete.
    if (state_ == State::Edit)
        cancel();
    // Deleting the first record moves the kept column's stored value onto the second row, which
    // then becomes first. Both the update and the delete run in one transaction.
    const bool carry = kept && current_ == 0;
    {
        Transaction transaction(*db_);
        if (carry) {
            Statement move(*db_, QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?")
                                     .arg(quotedTable(), quoteIdentifier(kept->name())));
            bindValue(*db_, move.get(), 1, kept->kind(), storedValue(0, kept->index()));
            sqlite3_bind_int64(move.get(), 2, rows_[1].rowId);
            move.step();
        }
        Statement statement(*db_,
                            QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quotedTable()));
        sqlite3_bind_int64(statement.get(), 1, rows_[current_].rowId);
        statement.step();
        transaction.commit();
    }
    // The snapshot is updated only after the commit has succeeded.
    if (carry)
        rows_[1].values[kept->index()] = rows_[0].values[kept->index()];
    rows_.erase(rows_.begin() + current_);
    if (current_ >= recordCount())
        current_ = recordCount() - 1;
    eof_ = rows_.empty();
    bof_ = current_ <= 0;
    notify(DataSetEvent | MovedEvent);
}

void DataSet::keepOnFirstRecord(const QString& column, const QString& refusal) {
    firstRecordColumn_ = column;
    lastRecordRefusal_ = refusal;
}

Bookmark DataSet::bookmark() const {
    if (current_ < 0)
        return {};
    // The bookmark holds the row id and the index; an unposted record has row id 0.
    return {rows_[current_].rowId, current_};
}

bool DataSet::gotoBookmark(const Bookmark& bookmark) {
    requireActive();
    checkBrowseMode();
    if (!bookmark.isValid())
        return false;
    for (int i = 0; i < recordCount(); ++i) {
        // Rows are matched by row id. Row id 0 marks an unposted record, which must also be at the
        // saved index to match.
        if (rows_[i].rowId == bookmark.rowId && (bookmark.rowId != 0 || i == bookmark.index)) {
            setCurrent(i, false, false);
            return true;
        }
    }
    return false;
}

void DataSet::disableControls() {
    // The calls nest: each disableControls needs its own enableControls.
    ++disabled_;
}

void DataSet::enableControls() {
    if (disabled_ == 0)
        return;
    // The last enable sends stateChanged, dataSetChanged and recordMoved together, whichever
    // events were held, and only if something was held at all.
    if (--disabled_ == 0 && pending_ != 0) {
        pending_ = 0;
        emit stateChanged();
        emit dataSetChanged();
        emit recordMoved();
    }
}

void DataSet::notify(unsigned events, int field) {
    // While disabled, events are only collected as bits in pending_.
    if (disabled_ > 0) {
        pending_ |= events;
        return;
    }
    if (events & ActiveEvent)
        emit activeChanged();
    if (events & StateEvent)
        emit stateChanged();
    if (events & DataSetEvent)
        emit dataSetChanged();
    if (events & MovedEvent)
        emit recordMoved();
    if (events & RecordEvent)
        emit recordChanged(field);
}

QVariant DataSet::value(int row, int field) const {
    // A row or field out of range gives an invalid value rather than an error.
    if (row < 0 || row >= recordCount() || field < 0 || field >= static_cast<int>(fields_.size()))
        return QVariant();
    if (row == current_ && isEditing()) {
        QVariant& pending = buffer_.values[field];
        // An unread memo in the edit buffer is loaded there, so the buffer holds its text from
        // then on.
        if (isUnread(pending))
            pending = storedValue(row, field);
        return pending;
    }
    return storedValue(row, field);
}

QString DataSet::displayText(int row, int field) const {
    const Field& f = *fields_.at(field);
    if (f.isBinary() || f.isMemo()) {
        // A placeholder needs no long text read.
        const bool empty =
            f.isBinary() ? value(row, field).toLongLong() <= 0 : isEmptyText(row, field);
        const QString word = f.isBinary() ? QStringLiteral("blob") : QStringLiteral("memo");
        // A binary or memo cell shows only a placeholder: "(blob)" or "(memo)" when empty, and
        // "(BLOB)" or "(MEMO)" when it holds something.
        return QLatin1Char('(') + (empty ? word : word.toUpper()) + QLatin1Char(')');
    }
    return fieldValueText(f.kind(), value(row, field));
}

void DataSet::setProgressHandler(std::function<void(qint64, qint64)> handler) {
    progress_ = std::move(handler);
}

void DataSet::reportProgress(qint64 done, qint64 total) const {
    // Progress reports are dropped when no handler is set.
    if (progress_)
        progress_(done, total);
}

} // namespace hl
