#include "ModuleSession.h"

#include "SustentabilidadeFixture.h"

#include "session/RolePasswordSetting.h"

namespace {

r208::session::ConnectionParameters parametersFor(const SustentabilidadeFixture& fixture,
                                                  double defaultCompany) {
    qputenv(r208::session::RolePasswordSetting::environmentVariable, fixture.rolePassword().toLatin1());
    r208::session::ConnectionParameters parameters = fixture.database().parameters();
    parameters.defaultCompany = QString::number(defaultCompany);
    return parameters;
}

} // namespace

ModuleSession::ModuleSession(const SustentabilidadeFixture& fixture, double defaultCompany)
    : scope_(parametersFor(fixture, defaultCompany)) {}

void ModuleSession::setCompany(double company) {
    scope_.library().SetEmpresa(company);
}
