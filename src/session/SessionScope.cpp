#include "session/SessionScope.h"

#include "erp/ErpDatabase.h"
#include "session/SessionSetup.h"
#include "session/TGlobal_Library.h"

namespace r208::session {

void SessionScope::installCatalog() {
    erp::ErpDatabase::install();
}

void SessionScope::connect(TGlobal_Library& library, const ConnectionParameters& parameters) {
    db::Connection& connection = library.DBXConnection;
    connection.close();
    parameters.applyTo(connection);
    connection.open();
}

std::unique_ptr<db::Connection> SessionScope::openConnection(const ConnectionParameters& parameters,
                                                             const QString& rolePassword) {
    installCatalog();
    auto connection = std::make_unique<db::Connection>();
    parameters.applyTo(*connection);
    connection->setAfterConnect([rolePassword](db::Connection& opened) {
        SessionSetup::run(opened, rolePassword, TGlobal_Library::defaultCompany(opened));
    });
    connection->open();
    return connection;
}

SessionScope::SessionScope(const ConnectionParameters& parameters)
    : library_(std::make_unique<TGlobal_Library>())
    , previous_(Global_Library) {
    installCatalog();
    Global_Library = library_.get();
    try {
        connect(*library_, parameters);
    } catch (...) {
        Global_Library = previous_;
        throw;
    }
}

SessionScope::~SessionScope() {
    if (Global_Library == library_.get()) {
        Global_Library = previous_;
    }
}

} // namespace r208::session
