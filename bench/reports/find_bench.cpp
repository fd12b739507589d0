// Finding a word that stands only on the last page of a whole year's report (about 930
// pages), against generating all of its pages: the search reads the text of the display
// lists as they are generated, so it should cost little beyond the generation itself.
// Both are measured from a fresh generation, alternated, and the medians compared.
//
// Usage: bench_find [--pages N] [--repeat R]

#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/ResultSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSearch.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace r208;

namespace {

const QString lastPageWord = QStringLiteral("Zacarias Ubiratã");

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rows like a big plant's year: producers and properties with Brazilian names, CPF or CNPJ,
// CAR numbers, one row per slaughter date, producer and property. The very last row is the
// only one of its producer.
db::ResultSet yearOfRows(int count) {
    std::vector<db::Column> columns;
    for (const QString& name : sustentabilidade::SustentabilidadeData::reportColumns()) {
        const bool number = name == QLatin1String("NOVILHA") || name == QLatin1String("VACA") ||
                            name == QLatin1String("TOURO") || name == QLatin1String("NOVILHO") ||
                            name == QLatin1String("TOTAL");
        const bool date = name == QLatin1String("DATA_ABATE");
        const db::DataType type =
            number ? db::DataType::Int32 : (date ? db::DataType::DateTime : db::DataType::WideString);
        columns.push_back({name, type, 0, 0, type});
    }
    db::ResultSet rows(columns);
    rows.reserveRows(count);
    static const char* const first[] = {"João",      "Maria",     "José",     "Antônio",
                                        "Francisca", "Sebastião", "Conceição"};
    static const char* const last[] = {"da Silva", "Gonçalves", "Pereira",
                                       "Brandão",  "de Araújo", "Magalhães"};
    const QDate start(2026, 1, 1);
    for (int i = 0; i < count; ++i) {
        const bool final = i == count - 1;
        const QString producer =
            final ? lastPageWord
                  : QStringLiteral("%1 %2 %3")
                        .arg(QString::fromUtf8(first[i % 7]), QString::fromUtf8(last[i % 6]))
                        .arg(i % 300);
        const int cows = i % 5;
        const int heifers = i % 3;
        const int steers = i % 4;
        const int bulls = i % 2;
        rows.appendCell(db::Value::text(QStringLiteral("FILIAL: %1").arg(1 + i % 4)));
        rows.appendCell(db::Value::text(QStringLiteral("%1.%2.%3-%4")
                                            .arg(100 + i % 900)
                                            .arg(200 + i % 700)
                                            .arg(300 + i % 600)
                                            .arg(i % 100, 2, 10, QLatin1Char('0'))));
        rows.appendCell(
            db::Value::text(QStringLiteral("MT-5103403-%1").arg(i, 32, 16, QLatin1Char('0')).toUpper()));
        rows.appendCell(db::Value::text(producer));
        rows.appendCell(db::Value::text(QStringLiteral("Fazenda Santa %1").arg(i % 250)));
        rows.appendCell(db::Value::text(QStringLiteral("Cuiabá")));
        rows.appendCell(db::Value::text(QStringLiteral("MT")));
        rows.appendCell(db::Value::integer(heifers));
        rows.appendCell(db::Value::integer(cows));
        rows.appendCell(db::Value::integer(bulls));
        rows.appendCell(db::Value::integer(steers));
        rows.appendCell(db::Value::dateTime(DateTimeValue::fromDate(start.addDays(qint64(i) * 365 / count))));
        rows.appendCell(db::Value::text(QStringLiteral("01 - ABATE BOVINOS")));
        rows.appendCell(db::Value::text(QStringLiteral("01 - Frigorífico Um Ltda")));
        rows.appendCell(db::Value::integer(cows + heifers + steers + bulls));
    }
    return rows;
}

double secondsSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    int pages = 930;
    int repeat = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--pages")) {
            pages = std::max(2, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--repeat")) {
            repeat = std::max(1, args[i + 1].toInt());
        }
    }

    // Rows per page from a probe, then a report of the wanted length.
    db::ClientDataSet data;
    data.openWith(yearOfRows(2000));
    sustentabilidade::SustentabilidadeReport report(&data);
    report::Report& pagesOf = report.ppRelatorio;
    pagesOf.setDevice(report::Report::Device::Screen);
    const double rowsPerPage = 2000.0 / pagesOf.pageCount();
    data.openWith(yearOfRows(static_cast<int>(rowsPerPage * (pages - 0.5))));
    pagesOf.resetPages();
    const int total = pagesOf.pageCount();

    std::vector<double> generate, find, findAgain;
    for (int round = 0; round < repeat; ++round) {
        QElapsedTimer timer;
        pagesOf.resetPages();
        timer.start();
        pagesOf.pageCount();
        generate.push_back(secondsSince(timer));

        pagesOf.resetPages();
        timer.restart();
        report::ReportSearch search(&pagesOf);
        search.setQuery(QStringLiteral("zacarias ubirata"), false);
        const auto hit = search.next({1, -1});
        const int count = search.countedHits();
        find.push_back(secondsSince(timer));
        if (!hit || hit->page != total || count != 1) {
            std::fprintf(stderr, "bench_find: the word was not found once on the last page\n");
            return 1;
        }

        // The same search over pages already generated: the search's own cost.
        timer.restart();
        report::ReportSearch again(&pagesOf);
        again.setQuery(QStringLiteral("zacarias ubirata"), false);
        again.next({1, -1});
        findAgain.push_back(secondsSince(timer));
        std::printf("round %d: generate all %.3f s, find on the last page %.3f s, find again %.3f s\n",
                    round + 1, generate.back(), find.back(), findAgain.back());
    }
    const double g = median(generate);
    const double f = median(find);
    std::printf("report: %d rows, %d pages\n", data.recordCount(), total);
    std::printf("median generate=%.3f s find=%.3f s ratio=%.2f search alone=%.3f s\n", g, f, f / g,
                median(findAgain));
    return 0;
}
