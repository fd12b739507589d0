// A 100,000-row fetch through the production path (QtSqlEngine, Qt's QODBC driver, the unixODBC
// driver manager, the SQLite3 ODBC driver) against the same fetch through the embedded engine,
// both reading the same SQLite file. Each round runs both, in alternating order; every fetch
// collects all rows into memory; the rows are compared once, then the medians and their ratio
// are printed.
//
// Usage: bench_odbc_fetch [--rows N] [--repeat R]

#include "platform/db/odbc_sandbox.h" // the tests' private unixODBC configuration

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/QtSqlEngine.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace r208::db;
using r208::db::testing::OdbcSandbox;

const QString embeddedStatement = QStringLiteral("SELECT ID, QTY, NAME, D FROM BENCH.LINES ORDER BY ID");
const QString odbcStatement = QStringLiteral("SELECT ID, QTY, NAME, D FROM LINES ORDER BY ID");

ParameterList parameters(const QString& database) {
    ParameterList list;
    list.setValue(QStringLiteral("Database"), database);
    list.setValue(QStringLiteral("User_Name"), QStringLiteral("bench"));
    list.setValue(QStringLiteral("Password"), QStringLiteral("bench"));
    return list;
}

void seed(const QString& folder, int rows) {
    EmbeddedEngine admin(EmbeddedEngine::OpenMode::Administrative);
    admin.open(parameters(QStringLiteral("embedded:") + folder));
    admin.createSchema(QStringLiteral("BENCH"));
    admin.executeNative(QStringLiteral(
        "CREATE TABLE BENCH.LINES (ID INTEGER PRIMARY KEY, QTY DOUBLE, NAME VARCHAR2(40), D TIMESTAMP)"));
    admin.executeNative(QStringLiteral("BEGIN"));
    const QDateTime start(QDate(2026, 1, 1), QTime(6, 0));
    for (int i = 1; i <= rows; ++i) {
        admin.executeNative(
            QStringLiteral("INSERT INTO BENCH.LINES VALUES (:id, :qty, :name, :d)"),
            {{QStringLiteral("id"), ParamType::Integer, Value::integer(i)},
             {QStringLiteral("qty"), ParamType::Float, Value::real(i * 0.25)},
             {QStringLiteral("name"), ParamType::Text,
              Value::text(QStringLiteral("Fazenda São João nº %1").arg(i))},
             {QStringLiteral("d"), ParamType::Text,
              Value::text(start.addSecs(i * 97L).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))}});
    }
    admin.executeNative(QStringLiteral("COMMIT"));
    admin.close();
}

double seconds(Engine& engine, const QString& statement, int expectedRows) {
    const auto begin = std::chrono::steady_clock::now();
    const ResultSet rows = engine.select(statement, {});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    if (rows.rowCount() != expectedRows) {
        throw r208::Error(QStringLiteral("%1 rows instead of %2").arg(rows.rowCount()).arg(expectedRows));
    }
    return elapsed.count();
}

bool sameRows(const ResultSet& a, const ResultSet& b) {
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount()) {
        return false;
    }
    for (int row = 0; row < a.rowCount(); ++row) {
        for (int column = 0; column < a.columnCount(); ++column) {
            if (a.value(row, column).asText() != b.value(row, column).asText()) {
                std::fprintf(stderr, "row %d column %d: %s vs %s\n", row, column,
                             qPrintable(a.value(row, column).asText()),
                             qPrintable(b.value(row, column).asText()));
                return false;
            }
        }
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rows = 100000;
    int repeat = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows")) {
            rows = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--repeat")) {
            repeat = args[i + 1].toInt();
        }
    }
    const QString missing = OdbcSandbox::missingPiece();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "bench_odbc_fetch: %s\n", qPrintable(missing));
        return 2;
    }
    try {
        OdbcSandbox sandbox;
        if (!sandbox.create(sandbox.folder() + QStringLiteral("/BENCH.sqlite"))) {
            std::fprintf(stderr, "bench_odbc_fetch: could not write the ODBC configuration\n");
            return 1;
        }
        seed(sandbox.folder(), rows);
        EmbeddedEngine embedded;
        embedded.open(parameters(QStringLiteral("embedded:") + sandbox.folder()));
        QtSqlEngine odbc(QStringLiteral("QODBC"));
        odbc.open(parameters(OdbcSandbox::dsn()));
        if (!sameRows(odbc.select(odbcStatement, {}), embedded.select(embeddedStatement, {}))) {
            std::fprintf(stderr, "bench_odbc_fetch: the two paths gave different rows\n");
            return 1;
        }
        std::vector<double> odbcTimes;
        std::vector<double> embeddedTimes;
        for (int round = 0; round < repeat; ++round) {
            if (round % 2 == 0) {
                odbcTimes.push_back(seconds(odbc, odbcStatement, rows));
                embeddedTimes.push_back(seconds(embedded, embeddedStatement, rows));
            } else {
                embeddedTimes.push_back(seconds(embedded, embeddedStatement, rows));
                odbcTimes.push_back(seconds(odbc, odbcStatement, rows));
            }
            std::printf("round %d: odbc %.3f s, embedded %.3f s\n", round + 1, odbcTimes.back(),
                        embeddedTimes.back());
        }
        const double o = median(odbcTimes);
        const double e = median(embeddedTimes);
        std::printf("%d rows x 4 columns, %d rounds; median wall: odbc %.3f s, embedded %.3f s, ratio %.2f\n",
                    rows, repeat, o, e, o / e);
    } catch (const r208::Error& error) {
        std::fprintf(stderr, "bench_odbc_fetch: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
