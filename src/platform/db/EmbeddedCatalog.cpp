#include "platform/db/EmbeddedCatalog.h"

namespace r208::db {

void EmbeddedCatalog::add(Routine routine) {
    if (routine.name.isEmpty() || routine.argumentCount < 0 || routine.argumentCount > 9) {
        throw DatabaseError(QStringLiteral("Definição de rotina inválida \"%1\"").arg(routine.name));
    }
    if (byName_.contains(routine.name)) {
        throw DatabaseError(QStringLiteral("A rotina %1 está definida duas vezes").arg(routine.name));
    }
    routine.index = static_cast<int>(routines_.size());
    byName_.insert(routine.name, routine.index);
    routines_.push_back(std::move(routine));
}

void EmbeddedCatalog::addExpression(const QString& dottedName, int argumentCount,
                                    const QString& sqliteTemplate) {
    Routine routine;
    routine.name = dottedName.trimmed().toUpper();
    routine.kind = RoutineKind::Expression;
    routine.argumentCount = argumentCount;
    routine.sqlTemplate = sqliteTemplate;
    add(std::move(routine));
}

void EmbeddedCatalog::addFunction(const QString& dottedName, int argumentCount, FunctionBody body,
                                  Determinism determinism) {
    Routine routine;
    routine.name = dottedName.trimmed().toUpper();
    routine.kind = RoutineKind::Function;
    routine.argumentCount = argumentCount;
    routine.function = std::move(body);
    routine.determinism = determinism;
    add(std::move(routine));
}

void EmbeddedCatalog::addProcedure(const QString& dottedName, int argumentCount, ProcedureBody body) {
    Routine routine;
    routine.name = dottedName.trimmed().toUpper();
    routine.kind = RoutineKind::Procedure;
    routine.argumentCount = argumentCount;
    routine.procedure = std::move(body);
    add(std::move(routine));
}

void EmbeddedCatalog::restrictSchema(const QString& schema, const QString& role) {
    schemaRoles_[schema.toUpper()].insert(role.toUpper());
}

void EmbeddedCatalog::hideSchema(const QString& schema) {
    hiddenSchemas_.insert(schema.toUpper());
}

void EmbeddedCatalog::hideTable(const QString& schema, const QString& table) {
    hiddenTables_.insert(schema.toUpper() + QLatin1Char('.') + table.toUpper());
}

const EmbeddedCatalog::Routine* EmbeddedCatalog::routine(const QString& dottedName) const {
    const auto found = byName_.constFind(dottedName.toUpper());
    return found == byName_.constEnd() ? nullptr : &routines_[static_cast<size_t>(found.value())];
}

bool EmbeddedCatalog::mayRead(const QSet<QString>& enabledRoles, const QString& schema,
                              const QString& table) const {
    const QString upperSchema = schema.toUpper();
    if (hiddenSchemas_.contains(upperSchema) ||
        hiddenTables_.contains(upperSchema + QLatin1Char('.') + table.toUpper())) {
        return false;
    }
    const auto restricted = schemaRoles_.constFind(upperSchema);
    if (restricted == schemaRoles_.constEnd()) {
        return true;
    }
    return restricted.value().intersects(enabledRoles);
}

DatabaseError EmbeddedCatalog::rolePasswordError(const QString& role) {
    return DatabaseError(
        QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role.toUpper()), 1979);
}

DatabaseError EmbeddedCatalog::roleNotGrantedError(const QString& role) {
    return DatabaseError(
        QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role.toUpper()), 1924);
}

} // namespace r208::db
