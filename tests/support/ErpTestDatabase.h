#pragma once

#include "platform/db/Connection.h"
#include "session/ConnectionParameters.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace r208::erp {

// A small embedded ERP database in a temporary folder for tests: a random role password, one
// user with a password and grants, and a handful of companies, lines, producers, lots and
// carcasses chosen to meet the report's edge cases (see /work/briefs/erpdb-fixture.md for the
// rows). Removed with the object. Call ErpDatabase::install() (the constructor does) before
// opening connections.
class ErpTestDatabase {
public:
    static constexpr const char* user = "ANALISTA";
    static constexpr const char* password = "senha do analista";
    // Companies granted to the user; 4 exists but is not granted.
    static constexpr qint64 grantedCompanies[] = {1, 2, 3, 123};

    // With fixtureRows false the schemas stay empty (users, role and grants are still there).
    explicit ErpTestDatabase(bool fixtureRows = true);

    const QString& folder() const noexcept { return folder_; }
    // "embedded:FOLDER", the Database parameter of a connection.
    QString databaseText() const;
    const QString& rolePassword() const noexcept { return rolePassword_; }

    // A module connection with the session set up (role, language settings, company).
    std::unique_ptr<db::Connection> openSession(double company = 1) const;
    // The fixture user's connection parameters, starting in that company.
    session::ConnectionParameters parameters(double company = 1) const;

    // Runs SQLite text with write access on the folder's files, for rows a test needs beyond the
    // fixture: tables are named SCHEMA.TABLE as in the module's statements.
    void executeAdministrative(const QString& sqliteText) const;

private:
    void insertFixtureRows() const;

    QTemporaryDir directory_;
    QString folder_;
    QString rolePassword_;
};

} // namespace r208::erp
