#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/EmbeddedGate.h"
#include "platform/db/oracle/SchemaColumns.h"
#include "platform/db/oracle/Translation.h"

#include <QHash>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace r208::db {

// The embedded connection's two caches: Oracle statements translated (per text and the
// types of the values bound to it, which the typing pass depends on) and SQLite statements
// prepared (per SQLite text). Statements that may carry a password are never cached.
class EmbeddedStatements {
public:
    ~EmbeddedStatements() { clear(); }

    std::shared_ptr<const oracle::Translation> translation(const QString& text, const BoundValues& parameters,
                                                           const EmbeddedCatalog& catalog,
                                                           const oracle::SchemaColumns& columns);
    sqlite3_stmt* prepared(sqlite3* db, const QString& sqliteText, EmbeddedGate& gate);

    // Prepared statements were authorised for the roles enabled when they were prepared.
    void clearPrepared();
    void clear();

private:
    QHash<QString, std::shared_ptr<const oracle::Translation>> translations_;
    QHash<QString, sqlite3_stmt*> statements_;
};

} // namespace r208::db
