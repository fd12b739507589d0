#pragma once

#include "platform/db/Engine.h"

#include <QString>

namespace r208::db {

// The production path to Oracle over ODBC, straight on the driver manager's C API (unixODBC):
// Database is a data source name, an ODBC connection string ("DRIVER=...;DBQ=..."; anything
// with a '=') or a file data source ("....dsn"), User_Name and Password go in as UID and PWD.
// Parameters are bound by name without regard to letter case: the statement goes to the
// driver with each :name turned into "?" by the module's own scanner, texts as UTF-16
// (SQL_C_WCHAR), floats as doubles, integers as 64-bit integers, dates as timestamps, blobs as
// bytes; empty texts and NULLs go as typed NULLs. Rows are read by OdbcResultReader. Errors
// carry the driver's messages with their SQLSTATE and native code, never the password.
class OdbcEngine : public Engine {
public:
    OdbcEngine();
    ~OdbcEngine() override;
    OdbcEngine(const OdbcEngine&) = delete;
    OdbcEngine& operator=(const OdbcEngine&) = delete;

    void open(const ParameterList& parameters) override;
    void close() override;
    ResultSet select(const QString& statement, const BoundValues& parameters) override;
    void execute(const QString& statement, const BoundValues& parameters) override;

    // The connection text for a Database entry and credentials, as the driver manager gets it.
    static QString connectionString(const QString& database, const QString& user, const QString& password);
    // The data source as a message may name it: a connection string loses its password.
    static QString dataSourceLabel(const QString& database);

private:
    class Statement;
    [[noreturn]] void raise(short handleType, void* handle) const;
    QString withoutPassword(QString message) const;
    void refuseUnsafeCredentials(const ParameterList& parameters) const;

    void* environment_ = nullptr;
    void* connection_ = nullptr;
    QString password_;
};

} // namespace r208::db
