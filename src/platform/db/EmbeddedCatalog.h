#pragma once

#include "platform/core/DatabaseError.h"
#include "platform/db/EmbeddedSession.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace r208::db {

// What an embedded database offers beyond its tables: routines by dotted name, the logon and
// SET ROLE checks, and which schemas a session may read. The engine asks a process-wide
// factory for the catalog of each folder it opens (EmbeddedEngine::setCatalogFactory); with
// no factory installed every folder gets an empty catalog: no routines, any logon accepted,
// every schema readable, SET ROLE refused.
//
// How to implement one (build it once, then hand the same shared instance to every engine;
// it must not change after that, since connections read it without locks):
//
//  * Look-ups: addExpression("TALIX_PEC.PKG_X.FIND", 3,
//        "(SELECT ID_DESTINO_ABATE FROM TALIX_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = {3})").
//    The template is SQLite text, inlined in place of the call, so the planner sees through
//    it. {1}..{9} are the call's arguments (each already translated and parenthesised; one
//    may appear several times), {session:NAME} a session value and {set:NAME} a session set
//    as a sub-select of its members (write "{1} IN {set:COMPANIES}"). Both are bound as
//    parameters at every execution, so they are constants to the planner within a statement
//    yet always current. Tables named in a template pass the same role gate as the statement.
//  * Computations: addFunction("TALIX.FORMATA_CPF", 1, body, Determinism::Deterministic).
//    The body runs in C++ once per call (per row), with the calling connection's session.
//  * Procedures, the calls of "BEGIN name; END;" and "BEGIN name(:x, 1); END;" blocks:
//    addProcedure("TALIX.PKG_TALIX.SET_EMPRESA", 1, body). The body usually sets session
//    values or sets.
//  * A routine without arguments may be written with or without "()" in a statement.
//    Names are matched without regard to letter case; a dotted name that is no routine stays
//    a table or column reference.
//  * setLogonCheck: runs when a module connection opens, with User_Name and Password; return
//    false to refuse (the engine raises ORA-01017, the same text whatever was wrong). It may
//    fill session values and sets, and read the hidden tables through
//    EmbeddedSession::privilegedSelect.
//  * setRoleCheck: runs for "SET ROLE name IDENTIFIED BY password". Throw a DatabaseError to
//    refuse (roleError() builds Oracle's texts); on return the role is the session's only
//    enabled role. The password reaches nothing but this hook.
//  * Role gate: restrictSchema("TALIX_PEC", "TALIX_USER") makes a schema readable only while
//    that role is enabled; hideTable/hideSchema make tables readable by no session at all,
//    role or not. Either refusal reads as ORA-00942. Unrestricted schemas are readable.
//    An administrative open (EmbeddedEngine::OpenMode::Administrative) passes no gate and
//    runs no logon check.
class EmbeddedCatalog {
public:
    enum class RoutineKind { Expression, Function, Procedure };
    enum class Determinism { Deterministic, Volatile };

    using FunctionBody = std::function<Value(EmbeddedSession& session, const std::vector<Value>& arguments)>;
    using ProcedureBody = std::function<void(EmbeddedSession& session, const std::vector<Value>& arguments)>;
    using LogonCheck =
        std::function<bool(EmbeddedSession& session, const QString& user, const QString& password)>;
    using RoleCheck =
        std::function<void(EmbeddedSession& session, const QString& role, const QString& password)>;

    struct Routine {
        QString name; // upper case, dotted
        RoutineKind kind = RoutineKind::Expression;
        int argumentCount = 0;
        QString sqlTemplate;   // Expression
        FunctionBody function; // Function
        Determinism determinism = Determinism::Deterministic;
        ProcedureBody procedure; // Procedure
        int index = 0;           // position among the catalog's routines
    };

    EmbeddedCatalog() = default;

    void addExpression(const QString& dottedName, int argumentCount, const QString& sqliteTemplate);
    void addFunction(const QString& dottedName, int argumentCount, FunctionBody body,
                     Determinism determinism = Determinism::Deterministic);
    void addProcedure(const QString& dottedName, int argumentCount, ProcedureBody body);

    void setLogonCheck(LogonCheck check) { logonCheck_ = std::move(check); }
    void setRoleCheck(RoleCheck check) { roleCheck_ = std::move(check); }

    void restrictSchema(const QString& schema, const QString& role);
    void hideSchema(const QString& schema);
    void hideTable(const QString& schema, const QString& table);

    // The routine of that dotted name (any letter case), or nullptr.
    const Routine* routine(const QString& dottedName) const;
    const std::vector<Routine>& routines() const noexcept { return routines_; }

    const LogonCheck& logonCheck() const noexcept { return logonCheck_; }
    const RoleCheck& roleCheck() const noexcept { return roleCheck_; }

    // Whether a session with these roles may read schema.table (names in any letter case).
    bool mayRead(const QSet<QString>& enabledRoles, const QString& schema, const QString& table) const;

    // Oracle's errors for the role check: ORA-01979 (wrong password) and ORA-01924 (no such
    // role or not granted). Neither text carries the password.
    static DatabaseError rolePasswordError(const QString& role);
    static DatabaseError roleNotGrantedError(const QString& role);

private:
    void add(Routine routine);

    std::vector<Routine> routines_;
    QHash<QString, int> byName_;
    LogonCheck logonCheck_;
    RoleCheck roleCheck_;
    QHash<QString, QSet<QString>> schemaRoles_; // schema -> roles that open it
    QSet<QString> hiddenSchemas_;
    QSet<QString> hiddenTables_; // "SCHEMA.TABLE"
};

using EmbeddedCatalogFactory = std::function<std::shared_ptr<const EmbeddedCatalog>(const QString& folder)>;

} // namespace r208::db
