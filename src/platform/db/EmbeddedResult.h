#pragma once

#include "platform/db/ResultSet.h"
#include "platform/db/oracle/SqlType.h"

#include <vector>

struct sqlite3_stmt;

namespace r208::db {

// Builds a result set from a stepped statement's cells: the column types Oracle's driver
// would report (from the translator's types, else the declared type where SQLite knows it,
// else the values themselves), and each cell delivered in its column's type: a DATE as a
// date-time value, never as the storage text.
class EmbeddedResult {
public:
    // cells[c] holds column c's values; types may be empty (nothing known) or one per column.
    static ResultSet of(sqlite3_stmt* statement, const std::vector<std::vector<Value>>& cells,
                        const std::vector<oracle::SqlType>& types = {});
};

} // namespace r208::db
