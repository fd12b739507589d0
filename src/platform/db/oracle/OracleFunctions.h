#pragma once

#include "platform/db/Value.h"

#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace r208::db::oracle {

// The SQLite functions that give Oracle's results: UPPER/LOWER with full Unicode case mapping,
// a case-sensitive LIKE (registered in place of SQLite's own, which PRAGMA case_sensitive_like
// would otherwise bring back), || that treats NULL as empty text and writes whole numbers
// without a decimal part, LPAD/RPAD that cut to the exact length, LENGTH/SUBSTR in characters,
// and the number and text conversions DECODE needs. Also the value conversions between SQLite
// and Value that the engine uses.
class OracleFunctions {
public:
    static void install(sqlite3* db);

    // Oracle's text for a number (1.0 -> "1", 0.5 -> ".5"); null stays null.
    static QString oracleText(const Value& value);

    static Value fromSqlite(sqlite3_value* value);
    static void setResult(sqlite3_context* context, const Value& value);
};

} // namespace r208::db::oracle
