#include "reports/sustentabilidade/SupplierVerification.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"

namespace r208::sustentabilidade {

namespace {

int requiredColumn(const db::ResultSet& rows, const char* name) {
    const int index = rows.columnIndex(QString::fromLatin1(name));
    if (index < 0) {
        throw DatabaseError(
            QStringLiteral("The report rows have no column %1").arg(QString::fromLatin1(name)));
    }
    return index;
}

} // namespace

std::vector<SupplierVerification::Finding>
SupplierVerification::findings(const db::ClientDataSet& dataSet,
                               const supplierchecks::RestrictionMatcher* lists, double dataFinal) {
    const db::ResultSet& rows = dataSet.rows();
    const int document = requiredColumn(rows, "CPF_CNPJ");
    const int car = requiredColumn(rows, "NUMERO_CAR");
    const int city = requiredColumn(rows, "CIDADE");
    const int state = requiredColumn(rows, "UF");
    const int producer = requiredColumn(rows, "NOME_PECUARISTA");
    const int property = requiredColumn(rows, "NOME_PROPRIEDADE");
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
