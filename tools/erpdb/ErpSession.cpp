#include "ErpSession.h"

#include "platform/db/BoundValue.h"

#include <QDir>
#include <QFileInfo>

namespace r208::erpdb {

QString ErpSession::databaseText(const QString& folder) {
    return QStringLiteral("embedded:") + QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

std::unique_ptr<db::Connection> ErpSession::open(const Credentials& credentials) {
    auto connection = std::make_unique<db::Connection>();
    connection->params().setValue(QStringLiteral("Database"), databaseText(credentials.folder));
    connection->params().setValue(QStringLiteral("User_Name"), credentials.user);
    connection->params().setValue(QStringLiteral("Password"), credentials.password);
    const QString rolePassword = credentials.rolePassword;
    const double company = credentials.company;
    connection->setAfterConnect(
        [rolePassword, company](db::Connection& opened) { setUp(opened, rolePassword, company); });
    connection->open();
    return connection;
}

void ErpSession::setUp(db::Connection& connection, const QString& rolePassword, double company) {
    connection.execute(QStringLiteral("SET ROLE TALIX_USER IDENTIFIED BY ") + rolePassword, {});
    connection.execute(QStringLiteral("BEGIN TALIX.SET_NLS_PARAMETERS; END;"), {});
    connection.execute(
        QStringLiteral("BEGIN TALIX.PKG_TALIX.SET_EMPRESA(:empresa); END;"),
        {db::BoundValue{QStringLiteral("empresa"), db::ParamType::Float, db::Value::real(company)}});
}

} // namespace r208::erpdb
