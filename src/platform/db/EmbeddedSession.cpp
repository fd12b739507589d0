#include "platform/db/EmbeddedSession.h"

#include "platform/core/DatabaseError.h"

namespace r208::db {

EmbeddedSession::EmbeddedSession(PrivilegedReader reader)
    : reader_(std::move(reader)) {}

void EmbeddedSession::setEnabledRoles(const QSet<QString>& roles) {
    roles_.clear();
    for (const QString& role : roles) {
        roles_.insert(role.toUpper());
    }
}

const std::vector<Value>& EmbeddedSession::set(const QString& name) const {
    static const std::vector<Value> empty;
    const auto found = sets_.constFind(name.toUpper());
    return found == sets_.constEnd() ? empty : found.value();
}

std::vector<EmbeddedSession::Row> EmbeddedSession::privilegedSelect(const QString& sqliteText,
                                                                    const std::vector<Value>& args) const {
    if (!reader_) {
        throw DatabaseError(QStringLiteral("A sessão não tem banco de dados para ler"));
    }
    return reader_(sqliteText, args);
}

} // namespace r208::db
