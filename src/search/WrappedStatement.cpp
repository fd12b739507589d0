#include "search/WrappedStatement.h"

#include "platform/core/Error.h"
#include "platform/db/Query.h"
#include "search/SearchPredicate.h"

namespace r208::search {

const QString WrappedStatement::whereMarker = QStringLiteral("/* Clausula WHERE */");
const QString WrappedStatement::orderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QString WrappedStatement::quotedIdentifier(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void WrappedStatement::write(db::Query& query, const QString& head, const QString& statement,
                             const QString& tail) {
    query.clearLines();
    query.addLine(head);
    query.addLine(statement);
    query.addLine(tail);
    query.addLine(whereMarker);
    query.addLine(orderByMarker);
}

int WrappedStatement::requireMarker(const db::Query& query, const QString& marker) {
    const int line = query.lastLineContaining(marker);
    if (line < 0) {
        throw Error(QStringLiteral("O comando da pesquisa perdeu sua marca %1.").arg(marker));
    }
    return line;
}

void WrappedStatement::placeWordSearch(db::Query& query, const QString& columnName,
                                       CaseOption::Kind caseOption, const QString& operatorItem,
                                       const QString& word) {
    const int whereLine = requireMarker(query, whereMarker);
    const int orderByLine = requireMarker(query, orderByMarker);
    for (int line = orderByLine - 1; line >= whereLine; --line) {
        query.deleteLine(line);
    }
    const SearchPredicate::Predicate predicate =
        SearchPredicate::Predicado(operatorItem, CaseOption::convertWord(word, caseOption));
    query.insertLine(whereLine, whereMarker);
    query.insertLine(whereLine + 1,
                     QStringLiteral("WHERE %1 %2")
                         .arg(CaseOption::columnExpression(columnName, caseOption), predicate.comparison));
    query.paramByName(SearchPredicate::parameterName).setAsText(predicate.value);
}

void WrappedStatement::placeOrderBy(db::Query& query, const QString& columnName) {
    const int orderByLine = requireMarker(query, orderByMarker);
    while (query.lineCount() > orderByLine) {
        query.deleteLine(query.lineCount() - 1);
    }
    query.addLine(orderByMarker);
    query.addLine(QStringLiteral("ORDER BY ") + quotedIdentifier(columnName));
}

} // namespace r208::search
