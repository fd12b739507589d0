#include "ReportRows.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/ResultSet.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"

using namespace r208;

namespace {

db::DataType typeOf(const QString& column) {
    if (column == QLatin1String("DATA_ABATE")) {
        return db::DataType::DateTime;
    }
    static const QStringList counts{"NOVILHA", "VACA", "TOURO", "NOVILHO", "TOTAL"};
    return counts.contains(column) ? db::DataType::Double : db::DataType::WideString;
}

db::Value text(const QString& value) {
    return value.isEmpty() ? db::Value() : db::Value::text(value);
}

} // namespace

void openReportRows(db::ClientDataSet& dataSet, const std::vector<ReportRow>& rows) {
    std::vector<db::Column> columns;
    for (const QString& name : sustentabilidade::SustentabilidadeData::reportColumns()) {
        const db::DataType type = typeOf(name);
        columns.push_back({name, type, 0, 0, type});
    }
    db::ResultSet set(columns);
    for (const ReportRow& row : rows) {
        for (const QString& name : sustentabilidade::SustentabilidadeData::reportColumns()) {
            if (name == QLatin1String("FILIAL")) {
                set.appendCell(db::Value::text(QStringLiteral("FILIAL: RA-DOZEDO")));
            } else if (name == QLatin1String("CPF_CNPJ")) {
                set.appendCell(text(row.document));
            } else if (name == QLatin1String("NUMERO_CAR")) {
                set.appendCell(text(row.car));
            } else if (name == QLatin1String("NOME_PECUARISTA")) {
                set.appendCell(text(row.producer));
            } else if (name == QLatin1String("NOME_PROPRIEDADE")) {
                set.appendCell(text(row.property));
            } else if (name == QLatin1String("CIDADE")) {
                set.appendCell(text(row.city));
            } else if (name == QLatin1String("UF")) {
                set.appendCell(text(row.state));
            } else if (name == QLatin1String("NOVILHA")) {
                set.appendCell(db::Value::real(row.novilha));
            } else if (name == QLatin1String("VACA")) {
                set.appendCell(db::Value::real(row.vaca));
            } else if (name == QLatin1String("TOURO")) {
                set.appendCell(db::Value::real(row.touro));
            } else if (name == QLatin1String("NOVILHO")) {
                set.appendCell(db::Value::real(row.novilho));
            } else if (name == QLatin1String("DATA_ABATE")) {
                set.appendCell(row.date == 0 ? db::Value() : db::Value::dateTime(row.date));
            } else if (name == QLatin1String("LINHA_PRODUCAO")) {
                set.appendCell(text(row.line));
            } else if (name == QLatin1String("EMPRESA")) {
                set.appendCell(text(row.company));
            } else if (name == QLatin1String("TOTAL")) {
                set.appendCell(db::Value::real(row.novilha + row.vaca + row.touro + row.novilho));
            } else {
                set.appendCell(db::Value());
            }
        }
    }
    dataSet.openWith(std::move(set));
}
