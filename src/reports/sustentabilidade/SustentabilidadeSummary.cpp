/*
 * Sums report rows into month slots and overall totals in a single pass, then counts the findings
 * by kind. The months of the period are laid out first, so a row's slot inside it is a plain
 * subtraction; slots for undated rows and for months outside the period are appended when the
 * first such row turns up. Suppliers are counted as the size of a set of keys gathered in the same
 * pass.
 */
#include "reports/sustentabilidade/SustentabilidadeSummary.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace r208::sustentabilidade {

namespace {

// Numbers months without a gap at the turn of the year, so they can be looped over and subtracted:
// 12/2024 is 2024 * 12 + 11 = 24299 and 01/2025 is 24300.
int monthNumber(const QDate& date) {
    return date.year() * 12 + date.month() - 1;
}

// Reverses monthNumber(): 24299 % 12 + 1 = 12 and 24299 / 12 = 2024 give "12/2024". The month is
// padded to two digits.
QString monthLabel(int number) {
    return QStringLiteral("%1/%2").arg(number % 12 + 1, 2, 10, QLatin1Char('0')).arg(number / 12);
}

// A list finding's kind is its list; a check's kind is its own text.
QString kindOf(const SupplierVerification::Finding& finding) {
    const QString& text = finding.check.text;
    static const QString listed = QStringLiteral("Consta na lista ");
    if (text.startsWith(listed)) {
        // The colon is preferred and the comma is the fallback: "Consta na lista X: abc" and
        // "Consta na lista X, desde abc" both become "Consta na lista X", so they count as one
        // kind. With neither mark the whole text is the kind.
        const qsizetype end = text.indexOf(QLatin1Char(':'));
        const qsizetype comma = text.indexOf(QStringLiteral(", desde "));
        const qsizetype cut = end >= 0 ? end : comma;
        return cut >= 0 ? text.left(cut) : text;
    }
    return text;
}

} // namespace

SustentabilidadeSummary
SustentabilidadeSummary::of(const db::ClientDataSet& dataSet, double dataInicial, double dataFinal,
                            const std::vector<SupplierVerification::Finding>& findings) {
    const db::ResultSet& rows = dataSet.rows();
    // Column positions are looked up once, before any row is read, so a lacking column stops the
    // work at the start.
    std::array<int, countFields.size()> countColumns{};
    for (std::size_t i = 0; i < countFields.size(); ++i) {
        countColumns[i] = SustentabilidadeData::requiredColumn(rows, countFields[i]);
    }
    const int dateColumn = SustentabilidadeData::requiredColumn(rows, "DATA_ABATE");
    const int documentColumn = SustentabilidadeData::requiredColumn(rows, "CPF_CNPJ");
    const int producerColumn = SustentabilidadeData::requiredColumn(rows, "NOME_PECUARISTA");

    SustentabilidadeSummary summary;
    const int firstMonth = monthNumber(DateTimeValue::toDate(dataInicial));
    // A final date before the initial one still leaves one month, that of dataInicial.
    const int lastMonth = std::max(firstMonth, monthNumber(DateTimeValue::toDate(dataFinal)));
    for (int month = firstMonth; month <= lastMonth; ++month) {
        summary.months.push_back({monthLabel(month), {}});
    }
    QHash<int, qsizetype> outside; // months of rows outside the period, which a caller may hand over
    // Slot of the "sem data" entry; -1 until the first undated row creates it.
    qsizetype undated = -1;
    QSet<QString> suppliers;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const db::Value& date = rows.value(row, dateColumn);
        qsizetype slot = 0;
        // Only a value of kind DateTime has a month here; nulls and other kinds share the one
        // undated slot.
        if (date.isNull() || date.kind() != db::Value::Kind::DateTime) {
            if (undated < 0) {
                undated = static_cast<qsizetype>(summary.months.size());
                summary.months.push_back({QStringLiteral("sem data"), {}});
            }
            slot = undated;
        } else {
            const int month = monthNumber(DateTimeValue::toDate(date.asDateTime()));
            if (month >= firstMonth && month <= lastMonth) {
                // For a period from 11/2024 (24298), a row of 01/2025 (24300) goes to slot 2.
                slot = month - firstMonth;
            } else {
                const auto known = outside.constFind(month);
                // The size before the push_back below is the index the new month will get.
                slot = known != outside.constEnd() ? *known : static_cast<qsizetype>(summary.months.size());
                if (known == outside.constEnd()) {
                    outside.insert(month, slot);
                    summary.months.push_back({monthLabel(month), {}});
                }
            }
        }
        // Taken only after the push_backs above, which may move the vector's elements and would
        // leave an earlier reference dangling.
        Month& month = summary.months[static_cast<std::size_t>(slot)];
        for (std::size_t i = 0; i < countFields.size(); ++i) {
            const db::Value& value = rows.value(row, countColumns[i]);
            const double count = value.isNull() ? 0 : value.asFloat();
            month.counts[i] += count;
            summary.totals[i] += count;
        }
        const QString document = rows.value(row, documentColumn).asText().trimmed();
        // The prefixes keep the two sorts of key apart, so a name that reads like a document
        // number is not merged with that document.
        suppliers.insert(document.isEmpty()
                             ? QStringLiteral("nome:") + rows.value(row, producerColumn).asText()
                             : QStringLiteral("doc:") + document);
    }
    summary.suppliers = static_cast<int>(suppliers.size());

    QHash<QString, int> kinds;
    // QHash has no dependable order, so the kinds are also listed as they first appear.
    QStringList order;
    for (const SupplierVerification::Finding& finding : findings) {
        const QString kind = kindOf(finding);
        auto it = kinds.find(kind);
        if (it == kinds.end()) {
            kinds.insert(kind, 1);
            order << kind;
        } else {
            ++*it;
        }
    }
    for (const QString& kind : order) {
        summary.findingsPerKind.emplace_back(kind, kinds.value(kind));
    }
    // Stable, so kinds with equal counts keep their order of first appearance.
    std::stable_sort(summary.findingsPerKind.begin(), summary.findingsPerKind.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return summary;
}

} // namespace r208::sustentabilidade
