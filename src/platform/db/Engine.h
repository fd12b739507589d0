#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/ParameterList.h"
#include "platform/db/ResultSet.h"

namespace r208::db {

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
};

} // namespace r208::db
