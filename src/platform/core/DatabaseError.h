#pragma once

#include "platform/core/Error.h"

namespace r208 {

// An error reported by a database engine. oracleCode() is the ORA-nnnnn number when
// the engine gave one (0 otherwise). Messages never carry a password.
class DatabaseError : public Error {
public:
    explicit DatabaseError(const QString& message, int oracleCode = 0);
    int oracleCode() const noexcept { return oracleCode_; }

private:
    int oracleCode_;
};

} // namespace r208
