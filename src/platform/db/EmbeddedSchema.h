#pragma once

#include "platform/db/oracle/SchemaColumns.h"

#include <QFileInfo>
#include <QString>

struct sqlite3;

namespace r208::db {

// The files of an embedded database folder as schemas of one SQLite connection: attaching
// NAME.sqlite as schema NAME (read-only for a module connection), and reading every table's
// columns with Oracle's types for the translator.
class EmbeddedSchema {
public:
    static bool isSchemaName(const QString& name);
    // Raises a DatabaseError naming the file when it is no readable database.
    static void attach(sqlite3* db, const QFileInfo& file, bool administrative);
    // The columns of the tables and views of every schema the connection has.
    static oracle::SchemaColumns columnsOf(sqlite3* db);
};

} // namespace r208::db
