/*
 * Sets up the embedded database's catalog so that it answers the TALIX logon, role, procedures and
 * functions the way the Oracle schema would. Logon and SET ROLE verify a password hash and then
 * load the user's companies into a session set, which the permission expression reads. SET_EMPRESA
 * likewise leaves a session value that GET_EMPRESA returns. The catalog is built once and shared
 * read-only, while everything that varies by user lives in the session passed to each callback.
 */
#include "erp/ErpCatalog.h"

#include "erp/DocumentNumber.h"
#include "erp/ErpSchema.h"
#include "erp/PasswordHash.h"

#include "platform/core/DatabaseError.h"

#include <cmath>

namespace r208::erp {

using db::EmbeddedCatalog;
using db::EmbeddedSession;
using db::Value;

namespace {

QString talixTable(const char* table) {
    return QStringLiteral("TALIX.") + QString::fromLatin1(table);
}

// A document number as text; numbers bound or stored as such lose no digit.
Value documentText(const Value& value) {
    return value.isNull() ? value : Value::text(value.asText());
}

Value formatted(const Value& argument, QString (*format)(const QString&)) {
    const Value text = documentText(argument);
    // Null and empty both give null, as Oracle treats an empty text as null. Without this test the
    // formatter would pad an empty text to a document of zeros.
    if (text.isNull() || text.asText().isEmpty()) {
        return Value();
    }
    return Value::text(format(text.asText()));
}

// A company code given to SET_EMPRESA: a whole number or null.
Value companyCode(const Value& argument) {
    if (argument.isNull()) {
        return argument;
    }
    const double number = argument.asFloat();
    // Infinity equals its own floor, so it needs the separate finiteness test; 12.5 fails because
    // its floor is 12.
    if (!std::isfinite(number) || std::floor(number) != number) {
        throw DatabaseError(QStringLiteral("ORA-06502: PL/SQL: numeric or value error: the company code %1 "
                                           "is not a whole number")
                                .arg(argument.asText()),
                            6502);
    }
    // Beyond 64 bits the conversion would be undefined (1e300 came out as another company).
    if (std::fabs(number) >= 9223372036854775808.0) {
        throw DatabaseError(
            QStringLiteral("ORA-01426: numeric overflow: the company code %1").arg(argument.asText()), 1426);
    }
    return Value::integer(static_cast<qint64>(number));
}

// Replaces the session's set of companies with the grants stored now for its user. The privileged
// select is needed because the TALIX schema is hidden from ordinary statements. A user without
// grants gets an empty set, not an error.
void loadGrantedCompanies(EmbeddedSession& session) {
    const auto rows = session.privilegedSelect(
        QStringLiteral("SELECT CODIGO_EMPRESA FROM %1 WHERE LOGIN = ?1 ORDER BY CODIGO_EMPRESA")
            .arg(talixTable(ErpSchema::grantsTable)),
        {Value::text(session.user())});
    std::vector<Value> companies;
    companies.reserve(rows.size());
    for (const auto& row : rows) {
        companies.push_back(Value::integer(row.at(0).asInteger()));
    }
    session.setSet(QString::fromLatin1(ErpCatalog::grantedCompaniesSet), std::move(companies));
}

QString storedHash(const EmbeddedSession& session, const QString& sql, const QString& key) {
    const auto rows = session.privilegedSelect(sql, {Value::text(key)});
    // An empty text stands for a missing row, and both callers treat it as an unknown user or
    // role. The key is bound as a parameter, so its content never becomes part of the SQL.
    return rows.empty() ? QString() : rows.front().at(0).asText();
}

// The name is trimmed and put in capitals before the lookup, so " maria " finds MARIA, while the
// password is compared as typed.
bool logonAllowed(EmbeddedSession& session, const QString& user, const QString& password) {
    const QString hash = storedHash(session,
                                    QStringLiteral("SELECT PASSWORD_HASH FROM %1 WHERE LOGIN = ?1")
                                        .arg(talixTable(ErpSchema::usersTable)),
                                    user.trimmed().toUpper());
    // An unknown user costs as much time as a known one, so timing tells nothing either.
    static const QString unknownUser = PasswordHash::decoy();
    const bool matches = PasswordHash::verify(password, hash.isEmpty() ? unknownUser : hash);
    // The second condition refuses an unknown user even if the password happened to match the
    // decoy.
    if (!matches || hash.isEmpty()) {
        return false;
    }
    // The companies are loaded only after the password is accepted, so a refused logon leaves the
    // set untouched.
    loadGrantedCompanies(session);
    return true;
}

// Refusal is reported by throwing, with different errors for an unknown role and a wrong password;
// returning normally means the role is accepted.
void checkRole(EmbeddedSession& session, const QString& role, const QString& password) {
    const QString hash = storedHash(session,
                                    QStringLiteral("SELECT PASSWORD_HASH FROM %1 WHERE ROLE_NAME = ?1")
                                        .arg(talixTable(ErpSchema::rolesTable)),
                                    role.toUpper());
    if (hash.isEmpty()) {
        throw EmbeddedCatalog::roleNotGrantedError(role);
    }
    if (!PasswordHash::verify(password, hash)) {
        throw EmbeddedCatalog::rolePasswordError(role);
    }
    // Grants made since the logon count from the next SET ROLE on, as Oracle's roles do.
    loadGrantedCompanies(session);
}

void setLanguage(EmbeddedSession& session, const std::vector<Value>&) {
    session.setValue(QStringLiteral("NLS_LANGUAGE"), Value::text(QStringLiteral("BRAZILIAN PORTUGUESE")));
    session.setValue(QStringLiteral("NLS_TERRITORY"), Value::text(QStringLiteral("BRAZIL")));
    session.setValue(QStringLiteral("NLS_DATE_FORMAT"), Value::text(QStringLiteral("DD/MM/YYYY")));
    // The first character is the decimal sign and the second the group separator, so numbers read
    // as 1.234,56.
    session.setValue(QStringLiteral("NLS_NUMERIC_CHARACTERS"), Value::text(QStringLiteral(",.")));
}

void setCompany(EmbeddedSession& session, const std::vector<Value>& arguments) {
    // The code is checked before anything is stored, so a refused one throws and leaves the
    // previous company in place. A null is stored as null.
    session.setValue(QString::fromLatin1(ErpCatalog::companyValue), companyCode(arguments.at(0)));
}

} // namespace

std::shared_ptr<const EmbeddedCatalog> ErpCatalog::instance() {
    // The static local is initialised once, even when several threads arrive together, and later
    // calls share the same catalog.
    static const std::shared_ptr<const EmbeddedCatalog> catalog = build();
    return catalog;
}

std::shared_ptr<EmbeddedCatalog> ErpCatalog::build() {
    auto catalog = std::make_shared<EmbeddedCatalog>();
    // The schemas listed here are tied to the role, whose password checkRole verifies.
    for (const QString& schema : ErpSchema::roleSchemas()) {
        catalog->restrictSchema(schema, QString::fromLatin1(ErpSchema::roleName));
    }
    // TALIX holds only the users, the role and the grants: no session reads it, role or not.
    catalog->hideSchema(QStringLiteral("TALIX"));
    catalog->setLogonCheck(logonAllowed);
    catalog->setRoleCheck(checkRole);

    catalog->addProcedure(QStringLiteral("TALIX.SET_NLS_PARAMETERS"), 0, setLanguage);
    catalog->addProcedure(QStringLiteral("TALIX.PKG_TALIX.SET_EMPRESA"), 1, setCompany);
    // An expression is SQL text that stands in for the call, unlike the functions below, which run
    // C++ code. The name in the placeholder must be the one setCompany writes.
    catalog->addExpression(QStringLiteral("TALIX.PKG_TALIX.GET_EMPRESA"), 0,
                           QStringLiteral("{session:%1}").arg(QString::fromLatin1(companyValue)));
    // The argument replaces {1}, and the answer is the number 1 or 0. The set is the one
    // loadGrantedCompanies fills, so a grant added during a session shows only after the next SET
    // ROLE.
    catalog->addExpression(QStringLiteral("TALIX.PERMISSAO_EMPRESA"), 1,
                           QStringLiteral("(CASE WHEN {1} IN {set:%1} THEN 1 ELSE 0 END)")
                               .arg(QString::fromLatin1(grantedCompaniesSet)));
    catalog->addFunction(QStringLiteral("TALIX.FORMATA_CPF"), 1,
                         [](EmbeddedSession&, const std::vector<Value>& arguments) {
                             return formatted(arguments.at(0), DocumentNumber::formatCpf);
                         });
    catalog->addFunction(QStringLiteral("TALIX.FORMATA_CNPJ"), 1,
                         [](EmbeddedSession&, const std::vector<Value>& arguments) {
                             return formatted(arguments.at(0), DocumentNumber::formatCnpj);
                         });
    // The destination of the lot; the first two arguments choose nothing in this database.
    catalog->addExpression(
        QStringLiteral("TALIX_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"), 3,
        QStringLiteral("(SELECT ID_DESTINO_ABATE FROM TALIX_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = {3})"));
    return catalog;
}

} // namespace r208::erp
