#include "session/ConnectionParameters.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>

namespace r208::session {

QString ConnectionParameters::embeddedDatabase(const QString& folder) {
    return embeddedPrefix + QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void ConnectionParameters::applyTo(db::Connection& connection) const {
    db::ParameterList& params = connection.params();
    params.setValue(databaseName, database);
    params.setValue(userNameName, userName);
    params.setValue(passwordName, password);
    if (defaultCompany.isEmpty()) {
        params.remove(defaultCompanyName);
    } else {
        params.setValue(defaultCompanyName, defaultCompany);
    }
}

} // namespace r208::session
