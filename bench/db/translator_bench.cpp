// How long the Oracle dialect translator takes for the report's statement (uncached: every
// call tokenizes, parses and plans the joins), and how long a cached look-up costs.
// Usage: bench_translator [ITERATIONS]

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/oracle/OracleTranslator.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

using r208::db::EmbeddedCatalog;
using r208::db::oracle::OracleTranslator;

// Registers the routines by qualified name and argument count, so that the statement can be
// translated without opening a database. Numbered placeholders such as {1} and {3} in the SQL
// texts refer to the arguments by position.
EmbeddedCatalog reportCatalog() {
    EmbeddedCatalog catalog;
    catalog.addExpression(QStringLiteral("TALIX.PKG_TALIX.GET_EMPRESA"), 0,
                          QStringLiteral("{session:EMPRESA}"));
    catalog.addExpression(QStringLiteral("TALIX.PERMISSAO_EMPRESA"), 1,
                          QStringLiteral("CASE WHEN {1} IN {set:EMPRESAS} THEN 1 ELSE 0 END"));
    catalog.addExpression(
        QStringLiteral("TALIX_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"), 3,
        QStringLiteral("SELECT ID_DESTINO_ABATE FROM TALIX_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = {3}"));
    // Returns its first argument unchanged. This program translates the statement but never
    // executes it, so what the function computes has no effect on the times.
    const auto format = [](r208::db::EmbeddedSession&, const std::vector<r208::db::Value>& args) {
        return args.at(0);
    };
    catalog.addFunction(QStringLiteral("TALIX.FORMATA_CPF"), 1, format);
    catalog.addFunction(QStringLiteral("TALIX.FORMATA_CNPJ"), 1, format);
    return catalog;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least one iteration, because the times are divided by this count. Text that is not a
    // number becomes 0 in atoi() and so also ends up as 1.
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const QString statement =
        r208::sustentabilidade::SustentabilidadeData::reportStatement().join(QLatin1Char('\n'));
    const EmbeddedCatalog catalog = reportCatalog();

    using Clock = std::chrono::steady_clock;
    // Collects the length of each result and is printed at the end, which keeps the compiler from
    // dropping the measured work as unused.
    qsizetype sink = 0;
    // 200 untimed translations come first, so that one-time costs such as first allocations and
    // cold caches stay out of the average.
    for (int i = 0; i < 200; ++i) {
        sink += OracleTranslator::translate(statement, catalog).text.size();
    }
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < iterations; ++i) {
        sink += OracleTranslator::translate(statement, catalog).text.size();
    }
    const double uncachedUs =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations;
    // Processor time is what the translation costs; wall time also counts other programs.
    const double uncachedCpuUs =
        1e6 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / iterations;

    // The whole statement text is the key, so each look-up pays for hashing all of it.
    QHash<QString, QString> cache;
    cache.insert(statement, OracleTranslator::translate(statement, catalog).text);
    const auto cachedStart = Clock::now();
    // A look-up is short, so ten times as many are timed: 200,000 by default. The divisor below
    // has to use the same factor.
    for (int i = 0; i < iterations * 10; ++i) {
        sink += cache.value(statement).size();
    }
    const double cachedUs =
        std::chrono::duration<double, std::micro>(Clock::now() - cachedStart).count() / (iterations * 10);

    std::printf("report statement: %lld characters, %d iterations\n",
                static_cast<long long>(statement.size()), iterations);
    std::printf("translate (uncached): %.1f us processor time, %.1f us wall time per statement\n",
                uncachedCpuUs, uncachedUs);
    std::printf("cached look-up:       %.2f us per statement\n", cachedUs);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
