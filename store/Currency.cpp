/*
 * Converts between text and Currency's count of ten-thousandths. parse builds the count one digit
 * at a time as a negative number, pads the result or rounds it to four decimals, and then flips
 * the sign for positive amounts. toString splits the magnitude into whole units and a four-digit
 * fraction, then trims that fraction.
 */
#include "store/Currency.h"

#include <limits>

namespace hl {

std::optional<Currency> Currency::parse(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // At most one leading sign is accepted; "--5" fails at its second character.
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulate as a non-positive number so that the most negative amount parses too.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 units = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    bool roundUp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // Only the first point counts as the decimal point. A second one reaches the digit test
        // and fails, so "1.2.3" gives nothing.
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, and all of them lie above '9', so only
        // ASCII 0 to 9 pass. Input such as "-" or "." parses no digits and is refused further
        // down.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - '0';
        // Only the fifth decimal decides the rounding; any later decimals are ignored. Example:
        // "1.23456" gives -12345 after four decimals, the 6 sets roundUp, and the result is
        // 1.2346. "0.000049" rounds to 0.
        if (point && decimals >= 4) {
            if (decimals == 4)
                roundUp = d >= 5;
            ++decimals;
            continue;
        }
        if (point)
            ++decimals;
        // This check refuses the next digit when units*10-d would drop below the qint64 minimum.
        if (units < (lowest + d) / 10)
            return std::nullopt;
        units = units * 10 - d;
    }
    if (digits == 0)
        return std::nullopt;
    // The count is scaled up to exactly four decimals. Example: "12.5" has one decimal and is
    // multiplied by 1000, giving -125000.
    for (int k = std::min(decimals, 4); k < 4; ++k) {
        if (units < lowest / 10)
            return std::nullopt;
        units *= 10;
    }
    if (roundUp) {
        if (units == lowest)
            return std::nullopt;
        // Because the count is negative here, subtracting one grows its magnitude. After the sign
        // flip below, rounding therefore goes away from zero for both signs: "-0.00005" becomes
        // -0.0001.
        --units;
    }
    if (!negative) {
        // A positive amount of magnitude 2^63 has no qint64 form, so only the negative one parses.
        if (units == lowest)
            return std::nullopt;
        units = -units;
    }
    return Currency(units);
}

QString Currency::toString() const {
    // Example: units 125000 gives magnitude 125000, whole part 12, fraction "5000" trimmed to
    // "50", so "12.50". Units -1 gives "-0.0001".
    const bool negative = units_ < 0;
    // Work with the magnitude as unsigned so that the most negative amount prints too.
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(units_) : static_cast<quint64>(units_);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    // Trailing zeros are trimmed, but never below two decimals, so "0000" becomes "00".
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + fraction;
}

} // namespace hl
