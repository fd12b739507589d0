#include "platform/db/EmbeddedEngine.h"

#include "platform/core/DatabaseError.h"

namespace r208::db {

EmbeddedEngine::EmbeddedEngine() = default;
EmbeddedEngine::~EmbeddedEngine() = default;

void EmbeddedEngine::open(const ParameterList&) {
    throw DatabaseError(QStringLiteral("The embedded engine is not available in this build"));
}

void EmbeddedEngine::close() {}

ResultSet EmbeddedEngine::select(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

void EmbeddedEngine::execute(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

} // namespace r208::db
