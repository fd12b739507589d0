#pragma once

#include <QString>

namespace r208::db {
class Connection;
}

namespace r208::session {

// The statements every session of the module runs right after its connection opens: the
// role with its password, the language settings, and the company the session starts in.
// A failing role statement names no password.
class SessionSetup {
public:
    static void run(db::Connection& connection, const QString& rolePassword, double company);
};

} // namespace r208::session
