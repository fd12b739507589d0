/*
 * Prepares both sides of a search comparison under one case option: the column as an SQL
 * expression and the typed word as text. Both must be given the same kind to match.
 */
#include "search/CaseOption.h"

#include "search/WrappedStatement.h"

namespace r208::search {

QString CaseOption::columnExpression(const QString& columnName, Kind kind) {
    const QString quoted = WrappedStatement::quotedIdentifier(columnName);
    switch (kind) {
    case Maiusculas:
        return QStringLiteral("Upper(%1)").arg(quoted);
    case Minusculas:
        return QStringLiteral("Lower(%1)").arg(quoted);
    case Identico:
        break;
    }
    return quoted;
}

QString CaseOption::convertWord(const QString& word, Kind kind) {
    if (kind == Identico) {
        return word;
    }
    QString converted = word;
    for (QChar& character : converted) {
        const char16_t code = character.unicode();
        // The offset within the alphabet is kept: 'c' is 'a' + 2 and becomes 'A' + 2, 'C'. Thus
        // "ação" becomes "AçãO".
        if (kind == Maiusculas && code >= u'a' && code <= u'z') {
            character = QChar(static_cast<char16_t>(code - u'a' + u'A'));
        } else if (kind == Minusculas && code >= u'A' && code <= u'Z') {
            character = QChar(static_cast<char16_t>(code - u'A' + u'a'));
        }
    }
    return converted;
}

} // namespace r208::search
