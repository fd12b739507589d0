#pragma once

#include "platform/db/Engine.h"

#include <QString>

#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace r208::db {

// The production path to Oracle: Qt SQL's QOCI driver when installed (with a row prefetch of
// ociPrefetchRows), else QODBC (Database then is an ODBC connection string or DSN for Oracle's
// ODBC driver). QODBC is served by the module's own OdbcEngine on the driver manager's C API,
// which reads rows in bound arrays; Qt's QODBC plugin builds a local-time QDateTime for every
// date cell and costs several times the driver's own time. OdbcPath::QtDriver keeps Qt's plugin
// (for comparison). A driver name may be forced (tests use Qt's own QSQLITE driver). Parameters are bound by
// name without regard to letter case; a driver without named placeholders (QODBC) gets the
// statement with each :name turned into "?" by the module's own scanner, so that a name in a
// comment or a quoted identifier is left alone. Empty texts and NULLs are bound as typed NULLs.
class OdbcEngine;

class QtSqlEngine : public Engine {
public:
    enum class OdbcPath { OwnEngine, QtDriver };
    // Rows the OCI client fetches ahead per round trip (Qt's OCI_ATTR_PREFETCH_ROWS option).
    static constexpr int ociPrefetchRows = 500;

    explicit QtSqlEngine(QString driverName = {}, OdbcPath odbcPath = OdbcPath::OwnEngine);
    ~QtSqlEngine() override;

    void open(const ParameterList& parameters) override;
    void close() override;
    // The progress is asked once the driver has run the statement and after every row fetched:
    // Qt SQL can stop a fetch between rows, not a statement the server is still running.
    ResultSet select(const QString& statement, const BoundValues& parameters) override;
    void setFetchProgress(FetchProgress progress) override { progress_ = std::move(progress); }
    void execute(const QString& statement, const BoundValues& parameters) override;

    // The driver that open() would use, or an empty text when none can be loaded.
    static QString availableOracleDriver();
    static QString missingDriverMessage();
    // The connect options a Qt SQL driver is opened with.
    static QString connectOptions(const QString& driverName);

private:
    [[noreturn]] void raise(const QSqlError& error) const;
    QSqlDatabase requireDatabase() const;
    void prepareAndRun(QSqlQuery& query, const QString& statement, const BoundValues& parameters) const;
    QString withoutPassword(QString message) const;
    void refuseUnsafeCredentials(const QString& driver, const ParameterList& parameters) const;

    QString driverName_;
    QString driverInUse_;
    QString connectionId_;
    QString password_;
    FetchProgress progress_;
    bool positionalOnly_ = false;
    OdbcPath odbcPath_;
    std::unique_ptr<OdbcEngine> odbc_;
};

} // namespace r208::db
