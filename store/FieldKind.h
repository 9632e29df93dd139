#pragma once

#include <QList>
#include <QString>

namespace hl {

enum class FieldKind {
    AutoIncrement, // 32-bit key assigned by the database on insert; read-only
    Text,          // text of at most `size` characters
    Memo,          // text of unlimited length
    DateTime,      // calendar date with time of day
    SmallInt,      // signed 16-bit integer
    Currency,      // fixed point, exactly four decimals
    Float,         // 64-bit floating point
    Boolean,       // yes/no
    Binary,        // picture or file bytes, read and written as streams
};

struct FieldDef {
    QString name;
    FieldKind kind;
    int size = 0; // characters, for Text only
};

// The column kind for a declared SQL column type such as "VARCHAR(50)" or "CURRENCY".
FieldKind kindFromDeclaredType(const QString& declaredType, bool primaryKey, int* size);
// The column type to declare for a kind, the inverse of kindFromDeclaredType.
QString declaredTypeFor(const FieldDef& field);
// A word for the kind, for messages.
QString kindName(FieldKind kind);

} // namespace hl
