#pragma once

#include "session/TGlobal_Library.h"

#include <QString>
#include <memory>

class SustentabilidadeFixture;

// The module's session for a test: a session data module standing as Global_Library, its
// primary connection opened on the fixture database with the module's own session setup
// (the role password comes from the module's setting, here its environment variable).
class ModuleSession {
public:
    ModuleSession(const SustentabilidadeFixture& fixture, double defaultCompany);
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    r208::session::TGlobal_Library& library() { return *library_; }
    // Makes another company current, as the host's SetEmpresa does.
    void setCompany(double company);

private:
    std::unique_ptr<r208::session::TGlobal_Library> library_;
};
