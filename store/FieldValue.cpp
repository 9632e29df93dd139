/*
 * Converts values given to columns into the typed QVariant for each FieldKind, explains refusals
 * as messages, and turns stored values back into text. convertFieldValue hands each kind to one
 * helper, and each helper returns nothing when the value does not convert. fieldValueProblem runs
 * the same conversion and adds the length check for Text. fieldValueText goes the other way, for
 * display. Dates go through parseDateTime, which tries the fixed stored layout by hand before the
 * general pattern, so text written by storedDateTime takes the fast path.
 */
#include "store/FieldValue.h"

#include "store/Currency.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace hl {

namespace {

// Written by storedDateTime; parseStoredDateTime checks the same layout position by position.
constexpr char kStoredDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
const QString kDateForms = QStringLiteral(
    "Type the date as yyyy-mm-dd or mm/dd/yyyy with a four-digit year, for example 1980-03-15 "
    "or 03/15/1980; a time may follow as hh:mm or hh:mm:ss.");
const QString kNumberForm = QStringLiteral(
    "Type digits with a point as the decimal separator and no thousands separators, for "
    "example 1234.56.");

// Text is trimmed and read as a whole number; other types convert through toLongLong. Example: "
// 40000 " reads as 40000, which is beyond 32767, so nothing is returned.
std::optional<QVariant> toSmallInt(const QVariant& value) {
    bool ok = false;
    const qlonglong n = value.typeId() == QMetaType::QString
                            ? value.toString().trimmed().toLongLong(&ok)
                            : value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    // Held as int, the range having already been checked against qint16.
    return QVariant(static_cast<int>(n));
}

std::optional<QVariant> toFloat(const QVariant& value) {
    bool ok = false;
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        // One rule whatever the system's language: the point separates the decimals and no
        // thousands separator is taken, so "1,500" is never read as 1.5 on one machine and
        // 1500 on another.
        static const QRegularExpression number(
            QStringLiteral(R"re(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)re"));
        const QString text = value.toString().trimmed();
        // Example: "1e3" matches and reads as 1000, while "1,500" and "1.2.3" fail the pattern and
        // leave ok false.
        if (number.match(text).hasMatch())
            d = text.toDouble(&ok);
    } else {
        d = value.toDouble(&ok);
    }
    // Infinity, NaN and text that overflows a double are all refused.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return QVariant(d);
}

std::optional<QVariant> toCurrency(const QVariant& value) {
    // A value that is already a Currency is passed on unchanged.
    if (value.canConvert<Currency>() && value.metaType() == QMetaType::fromType<Currency>())
        return value;
    std::optional<Currency> amount;
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // Doubles become units of 1/10000 by rounding, so 12.345 gives 123450 units. The 9.2e14
        // bound keeps d * 10000 below about 9.2e18, within the 64-bit llround result.
        if (std::isfinite(d) && std::fabs(d) < 9.2e14)
            amount = Currency::fromUnits(std::llround(d * 10000.0));
    } else {
        // Every other type, text included, is parsed from its string form; a double outside the
        // bound leaves amount empty.
        amount = Currency::parse(value.toString());
    }
    if (!amount)
        return std::nullopt;
    return QVariant::fromValue(*amount);
}

std::optional<QVariant> toBoolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value;
    // Words are matched after trimming and lower-casing, so " YES " is true; any other text, such
    // as "y", is refused.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1"))
        return QVariant(true);
    if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0"))
        return QVariant(false);
    return std::nullopt;
}

std::optional<QVariant> toDateTime(const QVariant& value) {
    // An invalid QDateTime or QDate is not passed on; it falls through to the text parse instead.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value;
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return QVariant(value.toDate().startOfDay());
    if (const auto parsed = parseDateTime(value.toString()))
        return QVariant(*parsed);
    return std::nullopt;
}

// The stored form, read for every date of every record when a table is read: parsed by hand
// because the general parser is many times slower.
std::optional<QDateTime> parseStoredDateTime(const QString& s) {
    // Exactly 19 characters, with the separators at 4, 7, 10, 13 and 16, as in "1980-03-15
    // 08:30:00".
    if (s.size() != 19 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') ||
        s[10] != QLatin1Char(' ') || s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return std::nullopt;
    // Reads length digits starting at at; the first non-digit returns -1 at once.
    const auto number = [&s](int at, int length) {
        int n = 0;
        for (int i = at; i < at + length; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // A non-digit reads as -1, which QDate would take for a year before Christ.
    if (std::min({year, month, day, hour, minute, second}) < 0)
        return std::nullopt;
    // Digits can still be out of range for a date: "1980-02-30 00:00:00" or an hour of 24 returns
    // nothing.
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second));
}

} // namespace

std::optional<QDateTime> parseDateTime(const QString& input) {
    // The stored layout is tried first because it is the common case and the cheaper check.
    if (auto stored = parseStoredDateTime(input))
        return stored;
    // The same forms on every system: ISO year-month-day, or month/day/year as the hints say,
    // both with a four-digit year (a two-digit year would have to guess the century), and an
    // optional time of day.
    static const QRegularExpression form(
        QStringLiteral(R"re(^(?:(\d{4})-(\d{1,2})-(\d{1,2})|(\d{1,2})/(\d{1,2})/(\d{4})))re"
                       R"re((?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)re"));
    // Groups 1 to 3 hold year, month and day of the ISO form; 4 to 6 hold month, day and year of
    // the slash form; 7 to 10 hold hour, minute, second and milliseconds.
    const QRegularExpressionMatch m = form.match(input.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    // Group 1 is captured only by the ISO alternative, so it settles the order of the date
    // numbers.
    const bool iso = m.hasCaptured(1);
    const QDate date =
        iso ? QDate(number(1), number(2), number(3)) : QDate(number(6), number(4), number(5));
    // The fraction is padded on the right, so ".5" becomes 500 ms and ".05" becomes 50 ms. Missing
    // groups read as 0, so "03/15/1980" gives midnight.
    const QString millis = m.captured(10).leftJustified(3, QLatin1Char('0'));
    const QTime time(number(7), number(8), number(9), millis.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString storedDateTime(const QDateTime& value) {
    return value.toString(QLatin1String(kStoredDateTimeFormat));
}

std::optional<QVariant> convertFieldValue(FieldKind kind, const QVariant& value) {
    // Null, invalid and empty-text values all give a null QVariant, which counts as success
    // whatever the kind.
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::AutoIncrement: {
        bool ok = false;
        // Any value that reads as a whole number is kept as a 64-bit number.
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(n);
    }
    case FieldKind::Text:
    case FieldKind::Memo:
        return QVariant(value.toString());
    case FieldKind::DateTime:
        return toDateTime(value);
    case FieldKind::SmallInt:
        return toSmallInt(value);
    case FieldKind::Currency:
        return toCurrency(value);
    case FieldKind::Float:
        return toFloat(value);
    case FieldKind::Boolean:
        return toBoolean(value);
    case FieldKind::Binary:
        // Binary values are passed through untouched.
        return value;
    }
    // Reached only for a kind outside the enumerators.
    return std::nullopt;
}

QString fieldValueProblem(const FieldDef& field, const QVariant& value) {
    const auto converted = convertFieldValue(field.kind, value);
    // The value as given, not the converted one, is quoted in the message.
    const QString text = value.toString();
    if (!converted) {
        // The date and number messages also tell the user which forms are accepted.
        switch (field.kind) {
        case FieldKind::DateTime:
            return QStringLiteral("'%1' is not a valid date for \"%2\". %3")
                .arg(text, field.name, kDateForms);
        case FieldKind::SmallInt:
            return QStringLiteral("'%1' is not a whole number from -32768 to 32767 for \"%2\".")
                .arg(text, field.name);
        case FieldKind::Currency:
            return QStringLiteral("'%1' is not a valid amount for \"%2\". %3")
                .arg(text, field.name, kNumberForm);
        case FieldKind::Float:
            return QStringLiteral("'%1' is not a valid number for \"%2\". %3")
                .arg(text, field.name, kNumberForm);
        case FieldKind::Boolean:
            return QStringLiteral("'%1' is not True or False for \"%2\".").arg(text, field.name);
        default:
            return QStringLiteral("'%1' is not a valid value for \"%2\".").arg(text, field.name);
        }
    }
    // Length is checked only for Text, against field.size: with a size of 10, "Hello world" (11
    // characters) is refused.
    if (field.kind == FieldKind::Text && converted->toString().size() > field.size) {
        return QStringLiteral("The text for \"%1\" is %2 characters long; it may have at most %3.")
            .arg(field.name)
            .arg(converted->toString().size())
            .arg(field.size);
    }
    return QString();
}

QString fieldValueText(FieldKind kind, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return value.toString();
        // A time of exactly midnight is shown as the date alone, as in "2026-12-12".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return storedDateTime(dt);
    }
    case FieldKind::Currency:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toString();
        return value.toString();
    case FieldKind::Float:
        if (value.typeId() == QMetaType::Double) {
            // Fifteen digits hide the binary noise of sums (0.1 + 0.2 shows as 0.3). Next to
            // the largest numbers they round beyond the range: there the shortest exact form is
            // shown, so that the text reads back.
            const double d = value.toDouble();
            const QString text = QString::number(d, 'g', 15);
            bool ok = false;
            // Reading the text back shows whether 15 digits went out of range: the largest double
            // rounds to 1.79769313486232e+308, which no longer reads as a finite number.
            const double back = text.toDouble(&ok);
            return ok && std::isfinite(back)
                       ? text
                       : QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        return value.toString();
    case FieldKind::Boolean:
        // Shows "True" or "False", words that toBoolean accepts back in any letter case.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    default:
        return value.toString();
    }
}

} // namespace hl
