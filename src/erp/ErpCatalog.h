#pragma once

#include "platform/db/EmbeddedCatalog.h"

#include <memory>

namespace r208::erp {

// The ERP's side of the embedded engine: its routines, the logon and role checks against the
// hashes in TALIX.sqlite, and the role gate over the TALIX_* schemas. Look-ups are inlined SQL
// so that the planner sees through them; the session keeps the current company and the
// companies the user was granted.
class ErpCatalog {
public:
    // Session value of the current company (null until SET_EMPRESA runs).
    static constexpr const char* companyValue = "EMPRESA";
    // Session set of the companies the logged-on user was granted.
    static constexpr const char* grantedCompaniesSet = "EMPRESAS_PERMITIDAS";

    // The one catalog, built on first use; it never changes afterwards.
    static std::shared_ptr<const db::EmbeddedCatalog> instance();

private:
    static std::shared_ptr<db::EmbeddedCatalog> build();
};

} // namespace r208::erp
