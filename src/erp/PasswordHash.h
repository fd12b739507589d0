#pragma once

#include <QString>

namespace r208::erp {

// Salted, slow password hashes (PBKDF2-HMAC-SHA256 from OpenSSL). The stored text is
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"; the password itself is never kept.
class PasswordHash {
public:
    static constexpr int iterations = 120000;

    // A new hash with a fresh random salt.
    static QString create(const QString& password);
    // True when the password matches the stored hash; false also for a malformed hash.
    static bool verify(const QString& password, const QString& storedHash);
    // A well-formed stored hash at the same iteration count whose hash part is random bytes
    // rather than a derivation, so no known password matches it. Checking a password against it
    // costs what checking against a real hash costs (for users that do not exist), but making it
    // costs no derivation.
    static QString decoy();
};

} // namespace r208::erp
