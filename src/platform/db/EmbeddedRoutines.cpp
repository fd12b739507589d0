#include "platform/db/EmbeddedRoutines.h"

#include "platform/core/Error.h"
#include "platform/db/oracle/OracleFunctions.h"

#include <sqlite3.h>

namespace r208::db {

using oracle::OracleFunctions;

void EmbeddedRoutines::install(sqlite3* db, const EmbeddedCatalog& catalog, EmbeddedSession& session) {
    for (const EmbeddedCatalog::Routine& routine : catalog.routines()) {
        if (routine.kind != EmbeddedCatalog::RoutineKind::Function) {
            continue;
        }
        auto binding = std::make_unique<Binding>();
        binding->routine = &routine;
        binding->session = &session;
        int flags = SQLITE_UTF8;
        if (routine.determinism == EmbeddedCatalog::Determinism::Deterministic) {
            flags |= SQLITE_DETERMINISTIC;
        }
        const QByteArray name = QStringLiteral("r208_routine_%1").arg(routine.index).toUtf8();
        sqlite3_create_function_v2(db, name.constData(), routine.argumentCount, flags, binding.get(),
                                   &EmbeddedRoutines::call, nullptr, nullptr, nullptr);
        bindings_.push_back(std::move(binding));
    }
}

void EmbeddedRoutines::call(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* binding = static_cast<const Binding*>(sqlite3_user_data(context));
    try {
        std::vector<Value> args;
        args.reserve(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i) {
            args.push_back(OracleFunctions::fromSqlite(argv[i]));
        }
        OracleFunctions::setResult(context, binding->routine->function(*binding->session, args));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "ORA-06510: unhandled exception in a routine", -1);
    }
}

} // namespace r208::db
