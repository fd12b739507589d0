#include "reports/sustentabilidade/SupplierVerification.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"

namespace r208::sustentabilidade {

std::vector<SupplierVerification::Finding>
SupplierVerification::findings(const db::ClientDataSet& dataSet,
                               const supplierchecks::RestrictionMatcher* lists, double dataFinal) {
    const db::ResultSet& rows = dataSet.rows();
    const int document = SustentabilidadeData::requiredColumn(rows, "CPF_CNPJ");
    const int car = SustentabilidadeData::requiredColumn(rows, "NUMERO_CAR");
    const int city = SustentabilidadeData::requiredColumn(rows, "CIDADE");
    const int state = SustentabilidadeData::requiredColumn(rows, "UF");
    const int producer = SustentabilidadeData::requiredColumn(rows, "NOME_PECUARISTA");
    const int property = SustentabilidadeData::requiredColumn(rows, "NOME_PROPRIEDADE");
    const bool withLists = lists != nullptr && !lists->empty();
    std::vector<Finding> found;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const supplierchecks::SupplierChecks::Record record{
            rows.value(row, document).asText(), rows.value(row, car).asText(), rows.value(row, city).asText(),
            rows.value(row, state).asText()};
        const QString producerName = rows.value(row, producer).asText();
        const QString propertyName = rows.value(row, property).asText();
        for (auto& check : supplierchecks::SupplierChecks::check(record)) {
            found.push_back({row, producerName, propertyName, std::move(check)});
        }
        if (!withLists) {
            continue;
        }
        for (const auto& match : lists->matches(record.document, producerName, record.car)) {
            const bool byDocument = match.field == supplierchecks::RestrictionMatcher::Field::Document;
            found.push_back({row,
                             producerName,
                             propertyName,
                             {byDocument ? QStringLiteral("CPF/CNPJ") : QStringLiteral("CAR"),
                              byDocument ? record.document : record.car,
                              listFindingText(*match.list, *match.entry, dataFinal)}});
        }
    }
    return found;
}

QString SupplierVerification::listFindingText(const supplierchecks::RestrictionList& list,
                                              const supplierchecks::RestrictionList::Entry& entry,
                                              double dataFinal) {
    QString text = QStringLiteral("Consta na lista %1").arg(list.source(entry));
    const QString& reason = list.reason(entry);
    if (!reason.isEmpty()) {
        text += QStringLiteral(": ") + reason;
    }
    const QDate since = entry.since();
    if (since.isValid()) {
        text += QStringLiteral(", desde ") + since.toString(QStringLiteral("dd/MM/yyyy"));
        if (dataFinal > 0 && since > DateTimeValue::toDate(dataFinal)) {
            text += QStringLiteral(" (posterior ao período do relatório)");
        }
    }
    return text;
}

const QStringList& SupplierVerification::captions() {
    static const QStringList captions{
        QStringLiteral("Linha"), QStringLiteral("Pecuarista"), QStringLiteral("Propriedade Rural"),
        QStringLiteral("Campo"), QStringLiteral("Valor"),      QStringLiteral("Constatação")};
    return captions;
}

QString SupplierVerification::noFindingText() {
    return QStringLiteral("Nenhuma constatação: CPF/CNPJ, CAR, cidade e estado corretos em todas as linhas.");
}

} // namespace r208::sustentabilidade
