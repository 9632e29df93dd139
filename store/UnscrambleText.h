#pragma once

#include <QByteArray>
#include <QString>

namespace hl {

// The 64 symbols of the scrambled form, each standing for its 6-bit position.
inline constexpr char kScrambleAlphabet[] =
    "QFUtkzScMBGDh1m7n4CwXlKjopP23q9LHagZRWxbyOrETN850sd_eVfiAuv6IJ-Y";

// Unpacks 6-bit symbols, most significant bit first, into 8-bit characters (the bit packing
// of Base64 decoding with our own alphabet and no fill symbol). Stops at the first character
// outside the alphabet; fewer than 8 bits left at the end are dropped.
QByteArray UnscrambleText(const QString& scrambled);

// The inverse, for writing a new password into the settings file.
QString ScrambleText(const QByteArray& plain);

} // namespace hl
