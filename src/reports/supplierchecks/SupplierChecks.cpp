#include "reports/supplierchecks/SupplierChecks.h"

#include "reports/supplierchecks/BrazilianState.h"
#include "reports/supplierchecks/CarNumber.h"
#include "reports/supplierchecks/TaxDocument.h"

namespace r208::supplierchecks {

namespace {

void add(std::vector<SupplierChecks::Finding>& findings, const char* field, const QString& value,
         const QString& text) {
    if (!text.isEmpty()) {
        findings.push_back({QString::fromUtf8(field), value, text});
    }
}

QString cityFinding(const QString& city) {
    return city.trimmed().isEmpty() ? QStringLiteral("sem cidade") : QString();
}

QString stateFinding(const QString& state) {
    const QString abbreviation = state.trimmed().toUpper();
    if (abbreviation.isEmpty()) {
        return QStringLiteral("sem estado");
    }
    return BrazilianState::isState(abbreviation) ? QString() : QStringLiteral("estado inexistente");
}

} // namespace

std::vector<SupplierChecks::Finding> SupplierChecks::check(const Record& record) {
    std::vector<Finding> findings;
    add(findings, "CPF/CNPJ", record.document, TaxDocument::finding(record.document));
    add(findings, "CAR", record.car, CarNumber::finding(record.car, record.state));
    add(findings, "Cidade", record.city, cityFinding(record.city));
    add(findings, "Estado", record.state, stateFinding(record.state));
    return findings;
}

} // namespace r208::supplierchecks
