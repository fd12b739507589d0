#include "ModuleSession.h"

#include "SustentabilidadeFixture.h"

#include "session/RolePasswordSetting.h"

ModuleSession::ModuleSession(const SustentabilidadeFixture& fixture, double defaultCompany)
    : library_(std::make_unique<r208::session::TGlobal_Library>()) {
    qputenv(r208::session::RolePasswordSetting::environmentVariable, fixture.rolePassword().toLatin1());
    r208::session::Global_Library = library_.get();
    auto& params = library_->DBXConnection.params();
    params.setValue(QStringLiteral("Database"), fixture.database().databaseText());
    params.setValue(QStringLiteral("User_Name"), SustentabilidadeFixture::user());
    params.setValue(QStringLiteral("Password"), SustentabilidadeFixture::password());
    params.setValue(QStringLiteral("DEFAULT COMPANY"), QString::number(defaultCompany));
    try {
        library_->DBXConnection.open();
    } catch (...) {
        r208::session::Global_Library = nullptr;
        throw;
    }
}

ModuleSession::~ModuleSession() {
    r208::session::Global_Library = nullptr;
}

void ModuleSession::setCompany(double company) {
    library_->SetEmpresa(company);
}
