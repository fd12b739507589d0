#include "search/SearchPredicate.h"

namespace r208::search {

namespace {

bool isBlankOrControl(QChar character) {
    return character.unicode() <= u' ' || character.category() == QChar::Other_Control;
}

} // namespace

const QString SearchPredicate::parameterName = QStringLiteral("PALAVRA");

const QStringList& SearchPredicate::operatorItems() {
    static const QStringList items{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
    };
    return items;
}

QString SearchPredicate::trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlankOrControl(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

SearchPredicate::Predicate SearchPredicate::Predicado(const QString& operador, const QString& valor) {
    const QString parameter = QLatin1Char(':') + parameterName;
    const QString word = trimmed(valor);
    if (operador == QLatin1String("Contendo")) {
        return {QStringLiteral("LIKE ") + parameter, QLatin1Char('%') + word + QLatin1Char('%')};
    }
    if (operador == QLatin1String("Iniciado")) {
        return {QStringLiteral("LIKE ") + parameter, word + QLatin1Char('%')};
    }
    if (operador == QLatin1String("Finalizado")) {
        return {QStringLiteral("LIKE ") + parameter, QLatin1Char('%') + word};
    }
    return {operador + QLatin1Char(' ') + parameter, word};
}

} // namespace r208::search
