#pragma once

#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"
#include "support/ErpTestDatabase.h"

#include <memory>

// A module session on a small embedded ERP database, opened as the module opens it: the
// session data module as Global_Library, its primary connection carrying the statements.
// Adds TALIX_VEN.PESQUISA_TESTE, rows chosen for the search dialogs' cases.
class SearchSession {
public:
    SearchSession();

    r208::erp::ErpTestDatabase database;

private:
    std::unique_ptr<r208::session::SessionScope> scope_;
};
