#pragma once

struct sqlite3;

namespace r208::db::oracle {

// The SQLite functions behind Oracle's DATE: arithmetic, TO_CHAR/TO_DATE under the session's
// NLS settings (passed as arguments, null meaning Oracle's defaults), TRUNC/ROUND, the month
// functions and EXTRACT. Dates travel as the storage text "YYYY-MM-DD HH:MM:SS".
class DateFunctions {
public:
    static void install(sqlite3* db);
};

} // namespace r208::db::oracle
