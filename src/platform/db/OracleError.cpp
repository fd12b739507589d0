/*
 * Throws Oracle-style errors as DatabaseError.
 */
#include "platform/db/OracleError.h"

#include "platform/core/DatabaseError.h"

namespace r208::db {

// The number is padded to five digits: 942 gives "ORA-00942", while the exception carries 942.
void OracleError::raise(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

void OracleError::unimplemented(const QString& what) {
    raise(3001, QStringLiteral("unimplemented feature: %1 in the embedded engine").arg(what));
}

} // namespace r208::db
