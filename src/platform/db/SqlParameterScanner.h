#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace r208::db {

// Finds the named parameters (:name) of a statement text, in order of first occurrence,
// each name once (compared without regard to letter case). Text inside quotes, quoted
// identifiers and comments is never taken for a parameter, nor are "::" and ":=".
class SqlParameterScanner {
public:
    // One :name in the text: where its colon stands, how long it is with the colon, the name.
    struct Occurrence {
        qsizetype position = 0;
        qsizetype length = 0;
        QString name;
    };

    // The statement with every :name replaced by "?", and the name each "?" stands for, for the
    // drivers that bind by position.
    struct Positional {
        QString text;
        QStringList names;
    };

    static QStringList names(const QString& statement);
    // Every occurrence in order, a name used twice listed twice.
    static std::vector<Occurrence> occurrences(const QString& statement);
    static Positional positional(const QString& statement);
};

} // namespace r208::db
