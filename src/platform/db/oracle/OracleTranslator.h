#pragma once

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/oracle/Translation.h"

namespace r208::db::oracle {

// Translates one Oracle statement into SQLite text: unquoted names fold to upper case, binds
// become numbered parameters, Oracle's functions and operators get Oracle's results, routines
// of the catalog are inlined or called, and old-style (+) outer joins become LEFT JOINs.
// Raises DatabaseError with Oracle's code for what it cannot translate; no error text quotes
// the statement, so a password in it goes nowhere.
class OracleTranslator {
public:
    static Translation translate(const QString& statement, const EmbeddedCatalog& catalog);

    // Whether a statement must stay out of caches (it may carry a password).
    static bool carriesSecret(const QString& statement);
};

} // namespace r208::db::oracle
