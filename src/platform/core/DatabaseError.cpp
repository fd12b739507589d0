#include "platform/core/DatabaseError.h"

namespace r208 {

DatabaseError::DatabaseError(const QString& message, int oracleCode)
    : Error(message)
    , oracleCode_(oracleCode) {}

} // namespace r208
