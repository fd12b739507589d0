#pragma once

#include <QString>

namespace r208::search {

// The three case options of the search panel. The word is converted for the letters a-z and
// A-Z only, while the database function converts the column's value fully, so an accented
// lower-case letter typed under Maiusculas never matches an upper-cased column value.
class CaseOption {
public:
    enum Kind { Maiusculas, Minusculas, Identico };

    // Upper("name"), Lower("name") or "name", the name written as a quoted identifier.
    static QString columnExpression(const QString& columnName, Kind kind);
    static QString convertWord(const QString& word, Kind kind);
};

} // namespace r208::search
