#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

namespace hl {

// A fixed-point amount with exactly four decimals, held as a count of ten-thousandths so
// that no binary rounding ever touches it.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { return Currency(units); }

    // Parses "-1234.5", "0.0001", "12": digits with an optional sign and decimal point.
    // More than four decimals round half away from zero. Nothing for anything else or an
    // amount beyond the 19-digit range.
    static std::optional<Currency> parse(const QString& text);

    qint64 units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / 10000.0; }
    // At least two decimals and at most four: "12.50", "0.1234", "-3.00".
    QString toString() const;

    friend bool operator==(Currency, Currency) = default;
    friend auto operator<=>(Currency, Currency) = default;

private:
    explicit constexpr Currency(qint64 units)
        : units_(units) {}
    qint64 units_ = 0;
};

} // namespace hl

Q_DECLARE_METATYPE(hl::Currency)
