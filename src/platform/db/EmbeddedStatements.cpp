#include "platform/db/EmbeddedStatements.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/EmbeddedValues.h"
#include "platform/db/oracle/OracleTranslator.h"

#include <sqlite3.h>

namespace r208::db {

using oracle::OracleTranslator;
using oracle::Translation;

namespace {

constexpr int statementCacheLimit = 128;
constexpr int translationCacheLimit = 256;

OracleTranslator::Context contextOf(const BoundValues& parameters, const oracle::SchemaColumns& columns) {
    OracleTranslator::Context context;
    context.columns = &columns;
    for (const BoundValue& bound : parameters) {
        context.bindTypes.insert(bound.name.toUpper(), EmbeddedValues::sqlTypeOf(bound));
    }
    return context;
}

// The statement text followed by the type of each bound value, in a character no statement
// holds.
QString cacheKey(const QString& text, const OracleTranslator::Context& context) {
    QString key = text;
    key.reserve(text.size() + context.bindTypes.size() * 8);
    for (auto it = context.bindTypes.cbegin(); it != context.bindTypes.cend(); ++it) {
        key += QChar(0xFFFF) + it.key() + QChar(u'0' + static_cast<int>(it.value()));
    }
    return key;
}

} // namespace

std::shared_ptr<const Translation> EmbeddedStatements::translation(const QString& text,
                                                                   const BoundValues& parameters,
                                                                   const EmbeddedCatalog& catalog,
                                                                   const oracle::SchemaColumns& columns) {
    const OracleTranslator::Context context = contextOf(parameters, columns);
    if (OracleTranslator::carriesSecret(text)) {
        return std::make_shared<const Translation>(OracleTranslator::translate(text, catalog, context));
    }
    const QString key = cacheKey(text, context);
    const auto found = translations_.constFind(key);
    if (found != translations_.constEnd()) {
        return found.value();
    }
    auto translated =
        std::make_shared<const Translation>(OracleTranslator::translate(text, catalog, context));
    if (translations_.size() >= translationCacheLimit) {
        translations_.clear();
    }
    translations_.insert(key, translated);
    return translated;
}

sqlite3_stmt* EmbeddedStatements::prepared(sqlite3* db, const QString& sqliteText, EmbeddedGate& gate) {
    const auto found = statements_.constFind(sqliteText);
    if (found != statements_.constEnd()) {
        return found.value();
    }
    sqlite3_stmt* statement = nullptr;
    gate.reset();
    if (sqlite3_prepare_v3(db, sqliteText.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        gate.raise(db);
    }
    if (!statement) {
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (the statement is empty)"), 900);
    }
    if (statements_.size() >= statementCacheLimit) {
        clearPrepared();
    }
    statements_.insert(sqliteText, statement);
    return statement;
}

void EmbeddedStatements::clearPrepared() {
    for (sqlite3_stmt* statement : std::as_const(statements_)) {
        sqlite3_finalize(statement);
    }
    statements_.clear();
}

void EmbeddedStatements::clear() {
    clearPrepared();
    translations_.clear();
}

} // namespace r208::db
