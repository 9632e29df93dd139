#pragma once

#include "store/FieldKind.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace hl {

// The typed value for a column kind from whatever was given (a typed value or text typed by
// the user); nothing when it does not convert. Text is not checked against its size here.
std::optional<QVariant> convertFieldValue(FieldKind kind, const QVariant& value);

// Why a value does not fit its column, as a message naming the column; empty when it fits.
QString fieldValueProblem(const FieldDef& field, const QVariant& value);

// The value as text: "2026-12-12", "2026-12-12 08:30:00", "12.50", "True"; empty for null.
QString fieldValueText(FieldKind kind, const QVariant& value);

// Dates and times as users type them, the same on every system: "yyyy-mm-dd" or
// "mm/dd/yyyy" (a four-digit year; month and day may have one digit), optionally followed by
// a time "hh:mm" or "hh:mm:ss". Two-digit years and every other form are refused. Numbers and
// amounts take the point as their decimal separator and no thousands separators.
std::optional<QDateTime> parseDateTime(const QString& text);

// The form in which date-times are stored: "yyyy-MM-dd HH:mm:ss".
QString storedDateTime(const QDateTime& value);

} // namespace hl
