#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace r208::erpdb {

// Opens a connection to an embedded ERP database the way the module does: logon with
// User_Name/Password, then "SET ROLE TALIX_USER IDENTIFIED BY …", the language settings and the
// current company. Used by the erpdb command and by tests.
class ErpSession {
public:
    struct Credentials {
        QString folder;
        QString user;
        QString password;
        QString rolePassword;
        double company = 0;
    };

    // A connection with the session set up; errors (ORA-01017, ORA-01979, ...) propagate.
    static std::unique_ptr<db::Connection> open(const Credentials& credentials);
    // The session statements alone, on a connection that has just opened.
    static void setUp(db::Connection& connection, const QString& rolePassword, double company);
    static QString databaseText(const QString& folder);
};

} // namespace r208::erpdb
