#pragma once

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/EmbeddedSession.h"

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace r208::db {

// The catalog's C++ functions as SQLite functions r208_routine_N, each called with the
// connection's session; an exception in a body becomes the statement's error.
class EmbeddedRoutines {
public:
    void install(sqlite3* db, const EmbeddedCatalog& catalog, EmbeddedSession& session);
    void clear() { bindings_.clear(); }

private:
    struct Binding {
        const EmbeddedCatalog::Routine* routine = nullptr;
        EmbeddedSession* session = nullptr;
    };

    static void call(sqlite3_context* context, int argc, sqlite3_value** argv);

    std::vector<std::unique_ptr<Binding>> bindings_;
};

} // namespace r208::db
