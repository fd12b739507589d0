#pragma once

#include "platform/db/Engine.h"

#include <QString>

namespace r208::db {

// The production path to Oracle through Qt SQL: the QOCI driver when installed, else
// QODBC (Database then is an ODBC connection string or DSN for Oracle's ODBC driver).
// A driver name may be forced (tests use Qt's own QSQLITE driver).
class QtSqlEngine : public Engine {
public:
    explicit QtSqlEngine(QString driverName = {});
    ~QtSqlEngine() override;

    void open(const ParameterList& parameters) override;
    void close() override;
    ResultSet select(const QString& statement, const BoundValues& parameters) override;
    void execute(const QString& statement, const BoundValues& parameters) override;

    // The driver that open() would use, or an empty text when none can be loaded.
    static QString availableOracleDriver();
    static QString missingDriverMessage();

private:
    QString driverName_;
    QString connectionId_;
};

} // namespace r208::db
