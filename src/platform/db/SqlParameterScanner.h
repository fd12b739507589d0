#pragma once

#include <QString>
#include <QStringList>

namespace r208::db {

// Finds the named parameters (:name) of a statement text, in order of first occurrence,
// each name once (compared without regard to letter case). Text inside quotes, quoted
// identifiers and comments is never taken for a parameter, nor are "::" and ":=".
class SqlParameterScanner {
public:
    static QStringList names(const QString& statement);
};

} // namespace r208::db
