#pragma once

#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QString>

class SustentabilidadeFixture;

// The module's session for a test: a session data module standing as Global_Library, its
// primary connection opened on the fixture database with the module's own session setup
// (the role password comes from the module's setting, here its environment variable).
class ModuleSession {
public:
    ModuleSession(const SustentabilidadeFixture& fixture, double defaultCompany);

    r208::session::TGlobal_Library& library() { return scope_.library(); }
    // Makes another company current, as the host's SetEmpresa does.
    void setCompany(double company);

private:
    r208::session::SessionScope scope_;
};
