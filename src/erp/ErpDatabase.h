#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace r208::erp {

// An embedded ERP database folder: one SQLite file per schema (see ErpSchema). Creates it,
// keeps its users, the role password and the company grants in TALIX.sqlite, and leaves
// the engine's checks on them to ErpCatalog. Passwords are only ever kept as PasswordHash texts.
class ErpDatabase {
public:
    // Opens an existing database folder; fails with a clear message when a schema file is missing.
    explicit ErpDatabase(const QString& folder);

    // Creates a new, empty database in folder (created when missing). Refuses a folder that
    // already holds any schema file and a role password that isValidRolePassword refuses; in both cases
    // nothing is written.
    static ErpDatabase create(const QString& folder, const QString& rolePassword);

    // Makes the engine use this catalog for embedded databases. Call once at program start.
    static void install();

    // 29 upper-case letters and digits. The first must be a letter: the password stands unquoted
    // in "SET ROLE … IDENTIFIED BY", where a name cannot start with a digit.
    static bool isValidRolePassword(const QString& password);
    // A login is an Oracle-style name: a letter, then letters, digits, _ $ #; at most 128.
    static bool isValidLogin(const QString& login);
    // Logins are kept and compared in upper case, as Oracle does with unquoted names.
    static QString normalizedLogin(const QString& login);

    const QString& folder() const noexcept { return folder_; }
    QString schemaPath(const QString& schema) const;

    // Adds the user or replaces its password. An empty password is refused.
    void setUserPassword(const QString& login, const QString& password);
    bool userExists(const QString& login) const;
    // Grants or revokes companies; the user must exist. Revoking a company that was not granted
    // is an error and changes nothing.
    void grant(const QString& login, const QList<qint64>& companies);
    void revoke(const QString& login, const QList<qint64>& companies);

    QSet<qint64> grantedCompanies(const QString& login) const;

private:
    static void requireValidLogin(const QString& login);
    void requireExistingUser(const QString& login) const;
    void changeGrants(const char* statement, const QString& login, const QList<qint64>& companies);
    QString storedHash(const QString& sql, const QString& key) const;

    QString folder_;
};

} // namespace r208::erp
