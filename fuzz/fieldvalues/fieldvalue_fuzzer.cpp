// libFuzzer target: any text as typed into a field of every kind, and the input's first bytes as
// a number handed over typed. A value taken must show as text that reads back to the same text.
#include "store/Currency.h"
#include "store/FieldValue.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::array kKinds = {
    hl::FieldKind::AutoIncrement, hl::FieldKind::Text,     hl::FieldKind::Memo,
    hl::FieldKind::DateTime,      hl::FieldKind::SmallInt, hl::FieldKind::Currency,
    hl::FieldKind::Float,         hl::FieldKind::Boolean,  hl::FieldKind::Binary,
};

void convert(hl::FieldKind kind, const QVariant& given) {
    hl::fieldValueProblem(hl::FieldDef{QStringLiteral("Field"), kind, 50}, given);
    const auto value = hl::convertFieldValue(kind, given);
    if (!value || value->isNull())
        return;
    const QString shown = hl::fieldValueText(kind, *value);
    const auto again = hl::convertFieldValue(kind, shown);
    if (!again || hl::fieldValueText(kind, *again) != shown)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const hl::FieldKind kind : kKinds)
        convert(kind, text);
    hl::parseDateTime(text);
    if (const auto amount = hl::Currency::parse(text)) {
        if (hl::Currency::parse(amount->toString()) != amount)
            std::abort();
    }
    if (size >= sizeof(double)) {
        double number = 0;
        qint64 whole = 0;
        std::memcpy(&number, data, sizeof number);
        std::memcpy(&whole, data, sizeof whole);
        for (const hl::FieldKind kind : kKinds) {
            convert(kind, number);
            convert(kind, QVariant(whole));
        }
    }
    return 0;
}
