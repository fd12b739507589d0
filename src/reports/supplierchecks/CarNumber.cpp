#include "reports/supplierchecks/CarNumber.h"

#include "reports/supplierchecks/BrazilianState.h"

#include <QRegularExpression>

namespace r208::supplierchecks {

namespace {

// Letters are compared in capitals: a register number in small letters is the same number.
const QRegularExpression& carPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Z]{2})-([0-9]{7})-([0-9A-F]{32}|[0-9A-F]{4}(?:\\.[0-9A-F]{4}){7})$"));
    return pattern;
}

} // namespace

QString CarNumber::finding(const QString& car, const QString& propertyState) {
    const QString number = car.trimmed().toUpper();
    if (number.isEmpty()) {
        return QStringLiteral("sem CAR");
    }
    const QRegularExpressionMatch match = carPattern().match(number);
    if (!match.hasMatch()) {
        return QStringLiteral("CAR fora do formato UF-NNNNNNN-XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX");
    }
    const QString state = match.captured(1);
    const std::optional<int> stateCode = BrazilianState::ibgeCode(state);
    if (!stateCode) {
        return QStringLiteral("CAR com UF inexistente (%1)").arg(state);
    }
    const QString municipality = match.captured(2);
    if (municipality.left(2).toInt() != *stateCode) {
        return QStringLiteral("CAR com código de município %1 de fora de %2").arg(municipality, state);
    }
    const QString property = propertyState.trimmed().toUpper();
    if (BrazilianState::isState(property) && property != state) {
        return QStringLiteral("CAR de %1 em propriedade de %2").arg(state, property);
    }
    return QString();
}

} // namespace r208::supplierchecks
