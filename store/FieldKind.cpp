/*
 * Maps declared SQL column types to FieldKind values and back, and names each kind for messages.
 * kindFromDeclaredType compares the trimmed, upper-cased type against fixed names and sets *size
 * only for sized text types. declaredTypeFor writes the type a column of that kind is declared
 * with. kindName gives the word used in messages.
 */
#include "store/FieldKind.h"

#include <QRegularExpression>

namespace hl {

FieldKind kindFromDeclaredType(const QString& declaredType, bool primaryKey, int* size) {
    const QString type = declaredType.trimmed().toUpper();
    *size = 0;
    // Only a primary key declared exactly INTEGER is auto-increment; a plain INTEGER column
    // matches none of the tests below and reads as Memo.
    if (primaryKey && type == QLatin1String("INTEGER"))
        return FieldKind::AutoIncrement;
    // Example: "varchar( 50 )" upper-cases to "VARCHAR( 50 )", matches, and gives Text with size
    // 50; "TEXT" without a length does not match and ends as Memo.
    static const QRegularExpression sized(
        QStringLiteral("^(VARCHAR|NVARCHAR|CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    if (const auto match = sized.match(type); match.hasMatch()) {
        *size = match.captured(2).toInt();
        return FieldKind::Text;
    }
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE"))
        return FieldKind::DateTime;
    if (type == QLatin1String("SMALLINT"))
        return FieldKind::SmallInt;
    if (type == QLatin1String("CURRENCY") || type == QLatin1String("MONEY"))
        return FieldKind::Currency;
    if (type == QLatin1String("DOUBLE") || type == QLatin1String("REAL") ||
        type == QLatin1String("FLOAT"))
        return FieldKind::Float;
    if (type == QLatin1String("BOOLEAN") || type == QLatin1String("YESNO"))
        return FieldKind::Boolean;
    if (type == QLatin1String("BLOB"))
        return FieldKind::Binary;
    // Any type not named above, an empty one included, is taken as unlimited text.
    return FieldKind::Memo;
}

QString declaredTypeFor(const FieldDef& field) {
    switch (field.kind) {
    case FieldKind::AutoIncrement:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldKind::Text:
        // Uses field.size as given, so a size of 0 yields "VARCHAR(0)".
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldKind::Memo:
        return QStringLiteral("TEXT");
    case FieldKind::DateTime:
        return QStringLiteral("DATETIME");
    case FieldKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldKind::Currency:
        return QStringLiteral("CURRENCY");
    case FieldKind::Float:
        return QStringLiteral("DOUBLE");
    case FieldKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldKind::Binary:
        return QStringLiteral("BLOB");
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return QString();
}

QString kindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::AutoIncrement:
        return QStringLiteral("auto-increment");
    case FieldKind::Text:
        return QStringLiteral("text");
    case FieldKind::Memo:
        return QStringLiteral("long text");
    case FieldKind::DateTime:
        return QStringLiteral("date-time");
    case FieldKind::SmallInt:
        return QStringLiteral("small integer");
    case FieldKind::Currency:
        return QStringLiteral("currency");
    case FieldKind::Float:
        return QStringLiteral("float");
    case FieldKind::Boolean:
        return QStringLiteral("yes/no");
    case FieldKind::Binary:
        return QStringLiteral("binary");
    }
    return QString();
}

} // namespace hl
