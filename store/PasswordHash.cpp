#include "store/PasswordHash.h"

#include "store/DataError.h"

#include <sodium.h>

namespace hl {

namespace {

void initSodium() {
    if (sodium_init() < 0)
        throw DataError(QStringLiteral("The password library could not be started."));
}

} // namespace

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DataError(QStringLiteral("Not enough memory to protect the password."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    if (storedHash.isEmpty())
        return password.isEmpty();
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace hl
