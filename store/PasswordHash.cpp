/*
 * Hashes passwords into libsodium's Argon2id string form and checks passwords against such
 * strings. hashPassword keeps the library's own encoded string. verifyPassword parses that string
 * itself, recomputes the raw hash with the stored salt and costs, and compares the two with
 * sodium_memcmp. A mismatch therefore returns false, while a damaged string or too little memory
 * throws DataError. initSodium runs before each use of the library.
 */
#include "store/PasswordHash.h"

#include "store/DataError.h"

#include <QStringList>

#include <sodium.h>

namespace hl {

namespace {

void initSodium() {
    // sodium_init may be called again and again; only a negative result means the library could
    // not start.
    if (sodium_init() < 0)
        throw DataError(QStringLiteral("The password library could not be started."));
}

} // namespace

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray plain = password.toUtf8();
    // Sized for the longest encoded string and its terminating null.
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits set the cost of new hashes only; checks read each hash's own costs
    // from its string.
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DataError(QStringLiteral("Not enough memory to protect the password."));
    // The encoded string is plain ASCII, so Latin-1 decoding keeps it exact.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    // An empty stored hash matches only an empty password and never reaches the library.
    if (storedHash.isEmpty())
        return password.isEmpty();
    initSodium();
    // The library's own check answers a wrong password and a failed computation alike, so
    // the stored value is taken apart here and the hash computed with its settings:
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>", salt and hash in unpadded Base64.
    const auto damaged = [] {
        return DataError(
            QStringLiteral("The password cannot be checked: the stored password is damaged."));
    };
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    // Splitting on $ gives an empty first part, then the algorithm, version, costs, salt and hash.
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != QLatin1String("argon2id") ||
        parts[2] != QLatin1String("v=19"))
        throw damaged();
    const QStringList costs = parts[3].split(QLatin1Char(','));
    if (costs.size() != 3 || !costs[0].startsWith(QLatin1String("m=")) ||
        !costs[1].startsWith(QLatin1String("t=")) || costs[2] != QLatin1String("p=1"))
        throw damaged();
    bool memoryOk = false;
    bool passesOk = false;
    // m= is in KiB and is turned into bytes: m=65536 gives 67108864.
    const unsigned long long memory = costs[0].mid(2).toULongLong(&memoryOk) * 1024;
    const unsigned long long passes = costs[1].mid(2).toULongLong(&passesOk);
    // Costs outside the library's own bounds are treated as damage and never passed to
    // crypto_pwhash.
    if (!memoryOk || !passesOk || memory < crypto_pwhash_MEMLIMIT_MIN ||
        memory > crypto_pwhash_MEMLIMIT_MAX || passes < crypto_pwhash_OPSLIMIT_MIN ||
        passes > crypto_pwhash_OPSLIMIT_MAX)
        throw damaged();
    const auto decode = [](const QString& text) {
        const QByteArray in = text.toLatin1();
        // Base64 decodes to fewer bytes than its text, so the text length is room enough; length
        // then trims the result.
        QByteArray out(in.size(), Qt::Uninitialized);
        size_t length = 0;
        if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()),
                              static_cast<size_t>(out.size()), in.constData(),
                              static_cast<size_t>(in.size()), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
            return QByteArray();
        out.truncate(static_cast<qsizetype>(length));
        return out;
    };
    const QByteArray salt = decode(parts[4]);
    const QByteArray expected = decode(parts[5]);
    // The hash length comes from the string, so the computed hash is made exactly as long as the
    // stored one.
    if (salt.size() != crypto_pwhash_SALTBYTES ||
        expected.size() < static_cast<qsizetype>(crypto_pwhash_BYTES_MIN))
        throw damaged();

    const QByteArray plain = password.toUtf8();
    QByteArray computed(expected.size(), Qt::Uninitialized);
    // Any failure here is reported as lack of memory, in MB: 67108864 bytes shows as 64.
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(computed.data()),
                      static_cast<unsigned long long>(computed.size()), plain.constData(),
                      static_cast<unsigned long long>(plain.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()), passes,
                      static_cast<size_t>(memory), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DataError(QStringLiteral("The password cannot be checked: there is not enough "
                                       "memory for the check (%1 MB). Close other programs and "
                                       "try again.")
                            .arg(memory / (1024 * 1024)));
    // sodium_memcmp takes the same time wherever the bytes differ.
    return sodium_memcmp(computed.constData(), expected.constData(),
                         static_cast<size_t>(expected.size())) == 0;
}

} // namespace hl
