#pragma once

#include "search/CaseOption.h"

#include <QString>

namespace r208::db {
class Query;
}

namespace r208::search {

// The caller's statement wrapped as an inline view, with two marker lines where the search
// writes its WHERE line and the ordering its ORDER BY line:
//   SELECT * FROM (            <- head
//   <caller's statement>
//   )                          <- tail
//   /* Clausula WHERE */
//   [WHERE <column expression> <comparison with :PALAVRA>]
//   /* Clausula ORDER BY */
//   [ORDER BY "<column>"]
// A marker is the last line that contains its text, so the caller's statement may hold the
// same text. Column names only ever enter as quoted identifiers; the word only as a bound value.
class WrappedStatement {
public:
    static const QString whereMarker;
    static const QString orderByMarker;

    // Clears the query and writes head, the caller's statement as one line, tail and the markers.
    static void write(db::Query& query, const QString& head, const QString& statement, const QString& tail);

    // Replaces whatever stands between the WHERE marker and the ORDER BY marker with the WHERE
    // line for the column, case option, operator item and word, and binds the word.
    static void placeWordSearch(db::Query& query, const QString& columnName, CaseOption::Kind caseOption,
                                const QString& operatorItem, const QString& word);

    // Replaces the ORDER BY marker and everything after it with the marker and the ORDER BY
    // line for the column.
    static void placeOrderBy(db::Query& query, const QString& columnName);

    // "name" with any double quote inside doubled: always one identifier, never more SQL.
    static QString quotedIdentifier(const QString& name);

private:
    static int requireMarker(const db::Query& query, const QString& marker);
};

} // namespace r208::search
