#pragma once

#include <QString>

namespace r208::db {

// How the embedded engine refuses a statement: Oracle's error, "ORA-nnnnn: text", with its code.
class OracleError {
public:
    [[noreturn]] static void raise(int code, const QString& message);
    // ORA-03001 naming a form the engine does not run.
    [[noreturn]] static void unimplemented(const QString& what);
};

} // namespace r208::db
