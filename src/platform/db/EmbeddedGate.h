#pragma once

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/EmbeddedSession.h"

#include <QString>

struct sqlite3;

namespace r208::db {

// The embedded connection's guard: SQLite's authorizer lets a module connection read only
// what the catalog's role gate allows and write nothing, and every SQLite error becomes
// Oracle's (ORA-00942 for a refused read, ORA-01031 for a refused write, the ORA text a
// function raised, ORA-00904 for an unknown name ...).
class EmbeddedGate {
public:
    // An administrative connection passes; a module connection reads what catalog allows the
    // session's roles. Both must outlive the installation.
    void install(sqlite3* db, bool administrative, const EmbeddedCatalog& catalog,
                 const EmbeddedSession& session);
    // Statements prepared while privileged pass the gate (the catalog's own reads).
    void setPrivileged(bool privileged) { privileged_ = privileged; }
    bool privileged() const { return privileged_; }
    // Forgets why the last statement was refused, before preparing the next.
    void reset() { denial_ = Denial::None; }

    [[noreturn]] void raise(const QString& sqliteMessage);
    [[noreturn]] void raise(sqlite3* db);

private:
    enum class Denial { None, Gate, Write };

    static int authorize(void* data, int action, const char* first, const char* second, const char* database,
                         const char* trigger);

    bool administrative_ = false;
    const EmbeddedCatalog* catalog_ = nullptr;
    const EmbeddedSession* session_ = nullptr;
    bool privileged_ = false;
    Denial denial_ = Denial::None;
    QString deniedObject_;
};

} // namespace r208::db
