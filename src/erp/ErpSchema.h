#pragma once

#include <QString>
#include <QStringList>

namespace r208::erp {

// The ERP's schemas as the embedded database holds them: one SQLite file per schema,
// named after it ("TALIX_PEC.sqlite"), with the tables and indexes that the module reads.
class ErpSchema {
public:
    // TALIX first: it holds the users, the role and the company grants.
    static QStringList names();
    // The schemas that the role TALIX_USER lets a session read.
    static QStringList roleSchemas();
    static QString fileName(const QString& schema);
    // Statements that create the schema's tables and indexes in an empty file.
    static QStringList definition(const QString& schema);
    // The tables of the schema that hold demo data (the security tables are not among them).
    static QStringList dataTables(const QString& schema);

    // Names of the security tables in TALIX; no session ever reads them.
    static constexpr const char* usersTable = "ERP_USERS";
    static constexpr const char* rolesTable = "ERP_ROLES";
    static constexpr const char* grantsTable = "ERP_COMPANY_GRANTS";
    static constexpr const char* roleName = "TALIX_USER";
};

} // namespace r208::erp
