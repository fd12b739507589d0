/*
 * Turns passwords into self-describing text and checks them against it. create draws a salt,
 * derive runs PBKDF2 over it and stored joins scheme, iteration count, salt and key with "$";
 * verify splits that text and repeats the derivation with the salt and count found there. Texts
 * made with another iteration count therefore still verify after the constant changes.
 */
#include "erp/PasswordHash.h"

#include "platform/core/Error.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace r208::erp {

namespace {

constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
const QString scheme = QStringLiteral("pbkdf2-sha256");

QByteArray randomBytes(int count, const char* purpose) {
    QByteArray bytes(count, Qt::Uninitialized);
    // The buffer starts uninitialized, so any result but 1 must throw before its contents are
    // used.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
        throw Error(QStringLiteral("Não foi possível sortear %1 para o hash da senha.")
                        .arg(QString::fromLatin1(purpose)));
    }
    return bytes;
}

// Base64 never contains "$", so splitting the text gives back exactly four parts.
QString stored(const QByteArray& salt, const QByteArray& key) {
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(PasswordHash::iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterationCount) {
    // Hashing the UTF-8 bytes keeps the result independent of the system's locale.
    const QByteArray secret = password.toUtf8();
    QByteArray key(hashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterationCount, EVP_sha256(), hashBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1) {
        throw Error(QStringLiteral("Não foi possível calcular o hash da senha."));
    }
    return key;
}

} // namespace

QString PasswordHash::create(const QString& password) {
    const QByteArray salt = randomBytes(saltBytes, "o sal");
    return stored(salt, derive(password, salt, iterations));
}

QString PasswordHash::decoy() {
    return stored(randomBytes(saltBytes, "o sal"), randomBytes(hashBytes, "o hash falso"));
}

bool PasswordHash::verify(const QString& password, const QString& storedHash) {
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme) {
        return false;
    }
    bool numeric = false;
    const int iterationCount = parts[1].toInt(&numeric);
    if (!numeric || iterationCount < 1) {
        return false;
    }
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // fromBase64 skips invalid characters by default, so damage can show up as a wrong length. The
    // size test also guarantees that the comparison below reads 32 bytes from both buffers.
    if (salt.isEmpty() || expected.size() != hashBytes) {
        return false;
    }
    const QByteArray actual = derive(password, salt, iterationCount);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), hashBytes) == 0;
}

} // namespace r208::erp
