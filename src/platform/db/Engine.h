#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/ParameterList.h"
#include "platform/db/ResultSet.h"

#include <QtGlobal>
#include <functional>

namespace r208::db {

// Called again and again while a statement runs, with the rows read so far (where the engine
// can tell: rows that are sorted or grouped come only at the end); returns false to stop the
// statement, which then ends with the silent Abort.
using FetchProgress = std::function<bool(qint64 rowsRead)>;

// A database engine behind a Connection. Errors are DatabaseError; no message may
// contain the Password parameter.
class Engine {
public:
    virtual ~Engine() = default;
    // Opens with the connection's parameters (Database, User_Name, Password, ...).
    virtual void open(const ParameterList& parameters) = 0;
    virtual void close() = 0;
    // Runs a statement that yields rows; the columns carry the data-type map rules applied.
    virtual ResultSet select(const QString& statement, const BoundValues& parameters) = 0;
    // Runs a statement without rows (a PL/SQL block, SET ROLE).
    virtual void execute(const QString& statement, const BoundValues& parameters) = 0;
    // Told of every statement's progress from now on (an empty function: no longer). An engine
    // that cannot tell ignores it.
    virtual void setFetchProgress(FetchProgress progress) { static_cast<void>(progress); }
};

} // namespace r208::db
