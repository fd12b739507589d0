#pragma once

#include "erpdb/ErpTestDatabase.h"
#include "session/TGlobal_Library.h"

#include <memory>

// A module session on a small embedded ERP database, opened as the module opens it: the
// session data module as Global_Library, its primary connection carrying the statements.
// Adds TALIX_VEN.PESQUISA_TESTE, rows chosen for the search dialogs' cases.
class SearchSession {
public:
    SearchSession();
    ~SearchSession();
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    r208::erpdb::ErpTestDatabase database;

private:
    std::unique_ptr<r208::session::TGlobal_Library> library_;
};
