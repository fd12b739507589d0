#pragma once

#include <QLatin1String>
#include <QString>

namespace r208::db {
class Connection;
}

namespace r208::session {

// What the module writes into a connection's parameter list before it connects: the
// database, the user and password, and the company the session starts in.
struct ConnectionParameters {
    // The names of those entries in the parameter list.
    static constexpr QLatin1String databaseName{"Database"};
    static constexpr QLatin1String userNameName{"User_Name"};
    static constexpr QLatin1String passwordName{"Password"};
    static constexpr QLatin1String defaultCompanyName{"DEFAULT COMPANY"};
    // A database text that starts with it names an embedded database folder.
    static constexpr QLatin1String embeddedPrefix{"embedded:"};

    QString database;
    QString userName;
    QString password;
    // Under the module's number format; empty leaves the entry out.
    QString defaultCompany;

    // "embedded:" and the folder's absolute path: the database text of an embedded database.
    static QString embeddedDatabase(const QString& folder);

    // Writes the entries; an empty default company removes its entry.
    void applyTo(db::Connection& connection) const;
};

} // namespace r208::session
