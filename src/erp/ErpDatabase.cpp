/*
 * Creates and administers a folder of SQLite files, one per schema, with the users, the role
 * password and the company grants kept in TALIX.sqlite. An object holds just the folder's absolute
 * path: the methods that read or change users and grants open their own SqliteFile and close it on
 * return, so no connection or transaction outlives a call. Changes check the login first, then
 * write through prepared statements, with passwords going through PasswordHash::create. grant and
 * revoke share changeGrants, which applies a list of companies in one transaction. install depends
 * on no folder and hands the engine the ErpCatalog.
 */
#include "erp/ErpDatabase.h"

#include "erp/ErpCatalog.h"
#include "erp/ErpSchema.h"
#include "erp/PasswordHash.h"
#include "erp/SqliteFile.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/Error.h"
#include "platform/db/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace r208::erp {

namespace {

// A relative folder is resolved against the working directory now, so a later change of that
// directory does not move the database.
QString absoluteFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Results are ignored, since a companion file may not exist. The -wal and -shm files need removing
// by hand because SqliteFile keeps them on disk after a writable connection closes.
void removeFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
}

void createSchemaFile(const QString& path, const QStringList& definition) {
    SqliteFile file(path, SqliteFile::Mode::Create);
    // WAL mode has to be set before BEGIN: SQLite cannot switch a file into it inside a
    // transaction.
    file.useWal();
    file.execute(QStringLiteral("BEGIN"));
    for (const QString& statement : definition) {
        file.execute(statement);
    }
    file.execute(QStringLiteral("COMMIT"));
}

QString joinedCodes(const QList<qint64>& codes) {
    QStringList texts;
    for (qint64 code : codes) {
        texts << QString::number(code);
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace

ErpDatabase::ErpDatabase(const QString& folder)
    : folder_(absoluteFolder(folder)) {
    if (!QFileInfo(folder_).isDir()) {
        throw DatabaseError(QStringLiteral("A pasta de banco de dados %1 não existe.").arg(folder_));
    }
    // Only the presence of the files is checked here; a damaged one shows itself when a later call
    // opens it.
    for (const QString& schema : ErpSchema::names()) {
        if (!QFileInfo::exists(schemaPath(schema))) {
            throw DatabaseError(QStringLiteral("A pasta de banco de dados %1 não tem o arquivo %2.")
                                    .arg(folder_, ErpSchema::fileName(schema)));
        }
    }
}

ErpDatabase ErpDatabase::create(const QString& folder, const QString& rolePassword) {
    if (!isValidRolePassword(rolePassword)) {
        throw Error(QStringLiteral(
            "A senha do papel deve ter 29 letras maiúsculas e dígitos, o primeiro uma letra."));
    }
    const QString target = absoluteFolder(folder);
    const QDir dir(target);
    // Every schema file is looked for before the folder is made or a file is written, so a refusal
    // leaves the disk as it was.
    for (const QString& schema : ErpSchema::names()) {
        const QString path = dir.filePath(ErpSchema::fileName(schema));
        if (QFileInfo::exists(path)) {
            throw Error(QStringLiteral("%1 já tem um banco de dados (%2); nada foi mudado.")
                            .arg(target, ErpSchema::fileName(schema)));
        }
    }
    if (!QDir().mkpath(target)) {
        throw Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(target));
    }

    QStringList created;
    try {
        for (const QString& schema : ErpSchema::names()) {
            const QString path = dir.filePath(ErpSchema::fileName(schema));
            // Noted before the file is made, so that a file left half-built by a failing statement
            // is removed too.
            created << path;
            createSchemaFile(path, ErpSchema::definition(schema));
        }
        // ReadWrite does not create a missing file. The connection lives inside the try block, so
        // it is already closed when the handler removes the files.
        SqliteFile talix(dir.filePath(ErpSchema::fileName(QStringLiteral("TALIX"))),
                         SqliteFile::Mode::ReadWrite);
        talix
            .prepare(QStringLiteral("INSERT INTO %1 (ROLE_NAME, PASSWORD_HASH) VALUES (?1, ?2)")
                         .arg(QString::fromLatin1(ErpSchema::rolesTable)))
            .bind(1, QString::fromLatin1(ErpSchema::roleName))
            .bind(2, PasswordHash::create(rolePassword))
            .run();
    } catch (...) {
        // Removes just the files this call set out to create; a folder made by mkpath stays.
        removeFiles(created);
        throw;
    }
    return ErpDatabase(target);
}

void ErpDatabase::install() {
    // The factory ignores its argument, so every embedded database shares the one catalog
    // instance.
    db::EmbeddedEngine::setCatalogFactory([](const QString&) { return ErpCatalog::instance(); });
}

bool ErpDatabase::isValidRolePassword(const QString& password) {
    // One letter plus 28 more characters makes the 29. The pattern is static, so it is built once
    // and reused.
    static const QRegularExpression shape(QStringLiteral("^[A-Z][A-Z0-9]{28}$"));
    return shape.match(password).hasMatch();
}

bool ErpDatabase::isValidLogin(const QString& login) {
    // The first letter plus up to 127 further characters gives the limit of 128; a single letter
    // is enough.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    return shape.match(login).hasMatch();
}

QString ErpDatabase::normalizedLogin(const QString& login) {
    return login.trimmed().toUpper();
}

void ErpDatabase::requireValidLogin(const QString& login) {
    if (!isValidLogin(login)) {
        throw Error(
            QStringLiteral("\"%1\" não é um nome de usuário válido: deve começar com uma letra e ter só "
                           "letras, dígitos, _, $ e # (no máximo 128).")
                .arg(login));
    }
}

QString ErpDatabase::schemaPath(const QString& schema) const {
    return QDir(folder_).filePath(ErpSchema::fileName(schema));
}

void ErpDatabase::setUserPassword(const QString& login, const QString& password) {
    // The login is checked as typed, before normalizedLogin trims it, so " ana" is refused for its
    // leading space while "ana" is stored as "ANA".
    requireValidLogin(login);
    if (password.isEmpty()) {
        throw Error(QStringLiteral("A senha não pode ser vazia."));
    }
    SqliteFile talix(schemaPath(QStringLiteral("TALIX")), SqliteFile::Mode::ReadWrite);
    // One statement serves both new and known users: when LOGIN already exists, just its
    // PASSWORD_HASH is replaced. ON CONFLICT (LOGIN) needs a unique index or primary key on that
    // column.
    talix
        .prepare(QStringLiteral("INSERT INTO %1 (LOGIN, PASSWORD_HASH) VALUES (?1, ?2)"
                                " ON CONFLICT (LOGIN) DO UPDATE SET PASSWORD_HASH = excluded.PASSWORD_HASH")
                     .arg(QString::fromLatin1(ErpSchema::usersTable)))
        .bind(1, normalizedLogin(login))
        .bind(2, PasswordHash::create(password))
        .run();
}

// Relies on storedHash giving a null string when no row matches. The login's form is not checked
// here, so a malformed one is normally just reported as unknown.
bool ErpDatabase::userExists(const QString& login) const {
    return !storedHash(QStringLiteral("SELECT PASSWORD_HASH FROM %1 WHERE LOGIN = ?1")
                           .arg(QString::fromLatin1(ErpSchema::usersTable)),
                       normalizedLogin(login))
                .isNull();
}

void ErpDatabase::requireExistingUser(const QString& login) const {
    requireValidLogin(login);
    if (!userExists(login)) {
        throw Error(QStringLiteral("Não há usuário %1.").arg(normalizedLogin(login)));
    }
}

// The statement carries %1 for the grants table and takes the login as ?1 and the company as ?2.
// An empty list commits a transaction that changes nothing.
void ErpDatabase::changeGrants(const char* statement, const QString& login, const QList<qint64>& companies) {
    // All companies or none: one transaction for the lot.
    SqliteFile talix(schemaPath(QStringLiteral("TALIX")), SqliteFile::Mode::ReadWrite);
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the list.
    talix.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        SqliteStatement change =
            talix.prepare(QString::fromLatin1(statement).arg(QString::fromLatin1(ErpSchema::grantsTable)));
        for (qint64 company : companies) {
            // The login is bound again on each pass because run() clears the bindings when it
            // finishes.
            change.bind(1, normalizedLogin(login)).bind(2, company).run();
        }
        talix.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // The statement was declared inside the try block, so it is already finalized when the
        // rollback runs.
        talix.rollbackAfterFailure();
        throw;
    }
}

void ErpDatabase::grant(const QString& login, const QList<qint64>& companies) {
    requireExistingUser(login);
    // OR IGNORE skips a row that would break a uniqueness rule of the table, where a plain INSERT
    // would fail and undo the whole list.
    changeGrants("INSERT OR IGNORE INTO %1 (LOGIN, CODIGO_EMPRESA) VALUES (?1, ?2)", login, companies);
}

void ErpDatabase::revoke(const QString& login, const QList<qint64>& companies) {
    requireExistingUser(login);
    const QSet<qint64> granted = grantedCompanies(login);
    // All missing companies are collected so that one message names them. With 1 and 2 granted,
    // revoking 2, 3 and 5 reports "3, 5" and company 2 stays granted.
    QList<qint64> missing;
    for (qint64 company : companies) {
        if (!granted.contains(company)) {
            missing << company;
        }
    }
    if (!missing.isEmpty()) {
        throw Error(QStringLiteral("O usuário %1 não tinha a empresa %2; nada foi revogado.")
                        .arg(normalizedLogin(login), joinedCodes(missing)));
    }
    changeGrants("DELETE FROM %1 WHERE LOGIN = ?1 AND CODIGO_EMPRESA = ?2", login, companies);
}

// The sql must take the key as ?1 and select the hash as its first column. The query is declared
// after the file, so it is finalized before the connection closes.
QString ErpDatabase::storedHash(const QString& sql, const QString& key) const {
    SqliteFile talix(schemaPath(QStringLiteral("TALIX")), SqliteFile::Mode::ReadWrite);
    SqliteStatement query = talix.prepare(sql);
    query.bind(1, key);
    return query.step() ? query.text(0) : QString();
}

// Gives an empty set both for an unknown user and for one without grants; callers that must tell
// them apart check the user first, as revoke does.
QSet<qint64> ErpDatabase::grantedCompanies(const QString& login) const {
    SqliteFile talix(schemaPath(QStringLiteral("TALIX")), SqliteFile::Mode::ReadWrite);
    SqliteStatement query = talix.prepare(QStringLiteral("SELECT CODIGO_EMPRESA FROM %1 WHERE LOGIN = ?1")
                                              .arg(QString::fromLatin1(ErpSchema::grantsTable)));
    query.bind(1, normalizedLogin(login));
    QSet<qint64> companies;
    while (query.step()) {
        companies.insert(query.integer(0));
    }
    return companies;
}

} // namespace r208::erp
