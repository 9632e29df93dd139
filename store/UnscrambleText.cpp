/*
 * Packs bytes into 6-bit symbols of kScrambleAlphabet and back, most significant bit first,
 * carrying the unused bits between steps in a small accumulator.
 */
#include "store/UnscrambleText.h"

#include <cstring>

namespace hl {

namespace {

int symbolValue(QChar c) {
    // Zero is ruled out because strchr would find the alphabet's terminating NUL and return
    // position 64.
    if (c.unicode() > 127 || c.unicode() == 0)
        return -1;
    const char* found = std::strchr(kScrambleAlphabet, static_cast<char>(c.unicode()));
    return found ? static_cast<int>(found - kScrambleAlphabet) : -1;
}

} // namespace

QByteArray UnscrambleText(const QString& scrambled) {
    QByteArray result;
    quint32 accumulator = 0;
    int pendingBits = 0;
    for (const QChar c : scrambled) {
        const int value = symbolValue(c);
        if (value < 0)
            break;
        // Masking leaves fewer than 8 bits between symbols, so after this shift the accumulator
        // holds at most 13.
        accumulator = (accumulator << 6) | static_cast<quint32>(value);
        pendingBits += 6;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            result.append(static_cast<char>((accumulator >> pendingBits) & 0xFF));
            // Four symbols give 24 bits and three bytes. Three symbols give 18 bits, so two bytes,
            // and the 2 bits left over are dropped.
            accumulator &= (1u << pendingBits) - 1;
        }
    }
    return result;
}

QString ScrambleText(const QByteArray& plain) {
    QString result;
    quint32 accumulator = 0;
    int pendingBits = 0;
    for (const char byte : plain) {
        accumulator = (accumulator << 8) | static_cast<quint8>(byte);
        pendingBits += 8;
        while (pendingBits >= 6) {
            pendingBits -= 6;
            result.append(QLatin1Char(kScrambleAlphabet[(accumulator >> pendingBits) & 0x3F]));
        }
        accumulator &= (1u << pendingBits) - 1;
    }
    // One leftover byte gives 8 bits: one symbol, with 2 bits left, which are shifted up 4 places
    // into a last symbol. Three bytes make exactly four symbols and leave none.
    if (pendingBits > 0)
        result.append(QLatin1Char(kScrambleAlphabet[(accumulator << (6 - pendingBits)) & 0x3F]));
    return result;
}

} // namespace hl
