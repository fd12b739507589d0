#pragma once

#include <QString>
#include <QStringList>

namespace r208::search {

// The operator list of the search panel and the predicate each item forms: one comparison with
// exactly one bound parameter, so that the typed word never becomes statement text.
class SearchPredicate {
public:
    // Name of the one parameter of every predicate (written ":PALAVRA" in the statement).
    static const QString parameterName;

    // What Predicado gives: the comparison with its parameter ("LIKE :PALAVRA") and the text
    // to bind to that parameter.
    struct Predicate {
        QString comparison;
        QString value;
    };

    // The items of the operator list, in order; DefaultOperator counts them from 1.
    static const QStringList& operatorItems();
    // "Contendo", "Iniciado" and "Finalizado" (matched exactly) compare with LIKE and a value
    // with % around the word as the item says; any other item is the comparison operator.
    static Predicate Predicado(const QString& operador, const QString& valor);
    // The word without leading and trailing blanks and control characters.
    static QString trimmed(const QString& text);
};

} // namespace r208::search
