// The report's statement on a 1,000,000-carcass demo database, run side by side through the
// module's embedded engine (Oracle text, translated, routines from the ERP catalog) and as the
// same report hand-written in plain SQLite SQL (ANSI joins, routines written out). Both collect
// every row into memory; the rows are compared, then the medians and their ratio are printed.
//
// Usage: bench_report_statement [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "session/SessionScope.h"
#include "support/NativeReportQuery.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/CsvText.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace r208;

const QString benchUser = QStringLiteral("BENCH");
const QString fromText = QStringLiteral("2026-01-01 00:00:00");
const QString toText = QStringLiteral("2026-12-31 00:00:00");

QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The first character is a letter: the role password stands unquoted in the SET ROLE statement.
    QString secret(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(26)]));
    for (int i = 1; i < length; ++i)
        secret += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return secret;
}

// Every cell as text, so that both runs can be compared row by row.
using Rows = std::vector<QStringList>;

QString cellText(const db::Value& value) {
    return db::CsvText::cell(value, db::CsvText::Dates::Storage);
}

Rows nativeRows(const std::vector<db::Value>& cells, int columns) {
    Rows rows;
    for (std::size_t i = 0; i < cells.size(); i += static_cast<std::size_t>(columns)) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << cellText(cells.at(i + static_cast<std::size_t>(c)));
        rows.push_back(row);
    }
    return rows;
}

db::BoundValues reportParameters() {
    double from = 0;
    double to = 0;
    DateTimeValue::fromStorageText(fromText, from);
    DateTimeValue::fromStorageText(toText, to);
    return {
        {QStringLiteral("DATA_INICIAL"), db::ParamType::Date, db::Value::dateTime(from)},
        {QStringLiteral("DATA_FINAL"), db::ParamType::Date, db::Value::dateTime(to)},
        {QStringLiteral("LINHA"), db::ParamType::Float, db::Value::real(0)},
        {QStringLiteral("CODIGO_EMPRESA"), db::ParamType::Float, db::Value::real(0)},
    };
}

Rows engineRows(const db::ResultSet& result) {
    Rows rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < result.columnCount(); ++c)
            row << cellText(result.value(r, c));
        rows.push_back(row);
    }
    return rows;
}

// Rows that tie on date and producer come in no defined order, so compare them sorted.
bool sameRows(Rows a, Rows b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process: on a machine shared with other work the wall clock says more
// about the neighbours than about the statement. Both runs are single-threaded.
class CpuTimer {
public:
    CpuTimer()
        : start_(std::clock()) {}
    double seconds() const { return static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC; }

private:
    std::clock_t start_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QString folder;
    qint64 carcasses = 1000000;
    int repeat = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--carcasses"))
            carcasses = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
    }
    try {
        erp::ErpDatabase::install();
        QTemporaryDir temporary;
        QString rolePassword = randomSecret(29);
        const QString userPassword = randomSecret(16);
        if (folder.isEmpty()) {
            folder = temporary.path() + QStringLiteral("/db");
            auto start = std::chrono::steady_clock::now();
            erp::ErpDatabase database = erp::ErpDatabase::create(folder, rolePassword);
            erpdb::DemoDataGenerator::Options options;
            options.carcasses = carcasses;
            erpdb::DemoDataGenerator(options).seed(database);
            std::printf("seeded %lld carcasses in %.1f s\n", static_cast<long long>(carcasses),
                        secondsSince(start));
        } else {
            // An existing database keeps its role password; the administrator gives it as erpdb takes it.
            rolePassword = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
            std::printf("using %s\n", qPrintable(folder));
        }
        erp::ErpDatabase database(folder);
        database.setUserPassword(benchUser, userPassword);
        database.grant(benchUser, {1, 2, 3, 4});

        session::ConnectionParameters parameters;
        parameters.database = session::ConnectionParameters::embeddedDatabase(folder);
        parameters.userName = benchUser;
        parameters.password = userPassword;
        parameters.defaultCompany = QStringLiteral("0");
        const auto connection = session::SessionScope::openConnection(parameters, rolePassword);
        const QString statement =
            sustentabilidade::SustentabilidadeData::reportStatement().join(QLatin1Char('\n'));
        NativeReportQuery native(folder);

        std::vector<double> engineTimes;
        std::vector<double> nativeTimes;
        std::vector<double> engineWall;
        std::vector<double> nativeWall;
        Rows engineResult;
        Rows nativeResult;
        for (int round = 0; round < repeat; ++round) {
            auto start = std::chrono::steady_clock::now();
            CpuTimer engineCpu;
            const db::ResultSet result = connection->select(statement, reportParameters());
            engineTimes.push_back(engineCpu.seconds());
            engineWall.push_back(secondsSince(start));
            if (round == 0)
                engineResult = engineRows(result);

            std::vector<db::Value> cells;
            start = std::chrono::steady_clock::now();
            CpuTimer nativeCpu;
            const int columns = native.cells({benchUser, 0, 0, fromText, toText}, cells);
            nativeTimes.push_back(nativeCpu.seconds());
            nativeWall.push_back(secondsSince(start));
            if (round == 0)
                nativeResult = nativeRows(cells, columns);
            std::printf("round %d: engine %.3f s cpu (%.3f s wall), hand-written %.3f s cpu (%.3f s wall)\n",
                        round + 1, engineTimes.back(), engineWall.back(), nativeTimes.back(),
                        nativeWall.back());
        }
        const bool same = sameRows(engineResult, nativeResult);
        std::printf("report rows: engine %zu, hand-written %zu, %s\n", engineResult.size(),
                    nativeResult.size(), same ? "identical" : "DIFFERENT");
        const double engine = median(engineTimes);
        const double hand = median(nativeTimes);
        std::printf(
            "median cpu: engine %.3f s, hand-written %.3f s, engine / hand-written = %.2f (goal <= 1.2)\n",
            engine, hand, engine / hand);
        std::printf("median wall: engine %.3f s, hand-written %.3f s, ratio %.2f\n", median(engineWall),
                    median(nativeWall), median(engineWall) / median(nativeWall));
        return same ? 0 : 1;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_report_statement: %s\n", error.what());
        return 1;
    }
}
