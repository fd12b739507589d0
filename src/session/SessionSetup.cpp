#include "session/SessionSetup.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/Query.h"

namespace r208::session {

namespace {

void runRoleStatement(db::Query& query, const QString& rolePassword) {
    query.clearLines();
    query.addLine(QStringLiteral("SET ROLE TALIX_USER IDENTIFIED BY ") + rolePassword);
    try {
        query.execute();
    } catch (const DatabaseError& error) {
        throw DatabaseError(db::PasswordMask::apply(error.message(), rolePassword), error.oracleCode());
    }
}

} // namespace

void SessionSetup::run(db::Connection& connection, const QString& rolePassword, double company) {
    db::Query query(&connection);
    runRoleStatement(query, rolePassword);
    query.clearLines();
    query.addLine(QStringLiteral("BEGIN TALIX.SET_NLS_PARAMETERS; END;"));
    query.execute();
    query.clearLines();
    query.addLine(QStringLiteral("BEGIN TALIX.PKG_TALIX.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    query.execute();
}

} // namespace r208::session
