#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace r208::db {

// The state of one embedded connection's database session: who logged on, which roles are
// enabled, and named values and sets that routines keep for the rest of the session (the
// current company, the companies a user was granted, language settings).
//
// Values are read by inlined routine templates through {session:NAME} and sets through
// {set:NAME} (see EmbeddedCatalog); the engine binds them afresh at every execution, so a
// statement sees what a block set on the same connection a moment before.
//
// privilegedSelect() is the catalog's own door into the database for its checks (password
// hashes, grants): it runs SQLite text as written, past the role gate, and is never reachable
// from a statement that a session sends.
class EmbeddedSession {
public:
    using Row = std::vector<Value>;
    using PrivilegedReader =
        std::function<std::vector<Row>(const QString& sqliteText, const std::vector<Value>& args)>;

    explicit EmbeddedSession(PrivilegedReader reader = {});

    // The logon name as given in User_Name, upper case (Oracle folds unquoted names).
    const QString& user() const noexcept { return user_; }
    void setUser(const QString& user) { user_ = user.toUpper(); }

    bool isRoleEnabled(const QString& role) const { return roles_.contains(role.toUpper()); }
    const QSet<QString>& enabledRoles() const noexcept { return roles_; }
    // SET ROLE replaces the enabled roles with the one named.
    void setEnabledRoles(const QSet<QString>& roles);

    // Named session values; a value never set reads as null. Names ignore letter case.
    Value value(const QString& name) const { return values_.value(name.toUpper()); }
    void setValue(const QString& name, const Value& value) { values_.insert(name.toUpper(), value); }

    // Named session sets (for example the companies a user may see); a set never filled is empty.
    const std::vector<Value>& set(const QString& name) const;
    void setSet(const QString& name, std::vector<Value> members) {
        sets_.insert(name.toUpper(), std::move(members));
    }

    // Runs SQLite text (not the Oracle dialect) with positional ?1, ?2 ... arguments and returns
    // the raw rows. Only for the catalog's hooks and C++ routines.
    std::vector<Row> privilegedSelect(const QString& sqliteText, const std::vector<Value>& args = {}) const;

private:
    PrivilegedReader reader_;
    QString user_;
    QSet<QString> roles_;
    QHash<QString, Value> values_;
    QHash<QString, std::vector<Value>> sets_;
};

} // namespace r208::db
