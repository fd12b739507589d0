#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/Value.h"
#include "platform/db/oracle/SqlType.h"

struct sqlite3_stmt;

namespace r208::db {

// How values cross between the module and the embedded SQLite database: dates as their
// storage text, no empty text (Oracle has none), numbers as they are.
class EmbeddedValues {
public:
    // The value SQLite stores for a bound value of that declared type.
    static Value storable(const Value& value, ParamType type);
    static void bind(sqlite3_stmt* statement, int index, const Value& value);
    static Value column(sqlite3_stmt* statement, int column);
    // Oracle's type of a bound value, for the translator's typing pass.
    static oracle::SqlType sqlTypeOf(const BoundValue& bound);
};

} // namespace r208::db
