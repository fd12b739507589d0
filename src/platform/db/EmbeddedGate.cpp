#include "platform/db/EmbeddedGate.h"

#include "platform/core/DatabaseError.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace r208::db {

namespace {

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

} // namespace

void EmbeddedGate::install(sqlite3* db, bool administrative, const EmbeddedCatalog& catalog,
                           const EmbeddedSession& session) {
    administrative_ = administrative;
    catalog_ = &catalog;
    session_ = &session;
    sqlite3_set_authorizer(db, &EmbeddedGate::authorize, this);
}

void EmbeddedGate::raise(sqlite3* db) {
    raise(QString::fromUtf8(sqlite3_errmsg(db)));
}

void EmbeddedGate::raise(const QString& sqliteMessage) {
    const Denial what = denial_;
    denial_ = Denial::None;
    if (what == Denial::Gate) {
        fail(942, QStringLiteral("table or view does not exist (%1)").arg(deniedObject_));
    }
    if (what == Denial::Write) {
        fail(1031,
             QStringLiteral("insufficient privileges: this connection is read-only (%1)").arg(sqliteMessage));
    }
    static const QRegularExpression oracle(QStringLiteral("^ORA-(\\d{5})"));
    const QRegularExpressionMatch own = oracle.match(sqliteMessage);
    if (own.hasMatch()) {
        throw DatabaseError(sqliteMessage, own.captured(1).toInt());
    }
    static const QRegularExpression missing(QStringLiteral("^no such (table|column|function): (.*)$"));
    const QRegularExpressionMatch found = missing.match(sqliteMessage);
    if (found.hasMatch()) {
        if (found.captured(1) == QLatin1String("table")) {
            fail(942, QStringLiteral("table or view does not exist (%1)").arg(sqliteMessage));
        }
        fail(904, QStringLiteral("\"%1\": invalid identifier (%2)").arg(found.captured(2), sqliteMessage));
    }
    if (sqliteMessage.startsWith(QLatin1String("ambiguous column name"))) {
        fail(918, QStringLiteral("column ambiguously defined (%1)").arg(sqliteMessage));
    }
    if (sqliteMessage.contains(QLatin1String("readonly database"))) {
        fail(1031,
             QStringLiteral("insufficient privileges: this connection is read-only (%1)").arg(sqliteMessage));
    }
    if (sqliteMessage.contains(QLatin1String("syntax error")) ||
        sqliteMessage.contains(QLatin1String("incomplete input"))) {
        fail(900, QStringLiteral("invalid SQL statement (%1)").arg(sqliteMessage));
    }
    throw DatabaseError(QStringLiteral("Embedded database error: %1").arg(sqliteMessage));
}

int EmbeddedGate::authorize(void* data, int action, const char* first, const char*, const char* database,
                            const char*) {
    auto* self = static_cast<EmbeddedGate*>(data);
    if (self->privileged_ || self->administrative_) {
        return SQLITE_OK;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
        return SQLITE_OK;
    case SQLITE_READ: {
        const QString schema = QString::fromUtf8(database ? database : "");
        if (schema == QLatin1String("main") || schema == QLatin1String("temp") || schema.isEmpty()) {
            return SQLITE_OK;
        }
        const QString table = QString::fromUtf8(first ? first : "");
        if (self->catalog_->mayRead(self->session_->enabledRoles(), schema, table)) {
            return SQLITE_OK;
        }
        self->denial_ = Denial::Gate;
        self->deniedObject_ = schema + QLatin1Char('.') + table;
        return SQLITE_DENY;
    }
    default:
        break;
    }
    self->denial_ = Denial::Write;
    return SQLITE_DENY;
}

} // namespace r208::db
