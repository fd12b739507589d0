// The whole command `r208 --csv` for one year on a demo database of 1,000,000 carcasses, timed
// side by side with the same report hand-written in plain SQLite SQL and written as the same
// CSV in-process. The command's time includes starting the process, the session setup (logon,
// role, language settings, company), the statement through the embedded engine and writing the
// file. Both outputs are compared line by line; medians of the rounds and their ratio are printed.
//
// Usage: bench_r208_csv [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "CommandBench.h"

#include "platform/core/Error.h"
#include "platform/db/CsvText.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "support/NativeReportQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace r208;
using bench::BenchDatabase;
using bench::BenchOptions;
using bench::Measure;
using bench::median;

double ownCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Could not read %1").arg(path));
    }
    return file.readAll();
}

// Rows that tie on date and producer come in no defined order: compare the lines sorted.
QStringList sortedLines(const QByteArray& csv) {
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The same CSV as the command's, from the hand-written report, written in-process.
Measure runHandWritten(NativeReportQuery& query, const QString& output) {
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = ownCpuSeconds();
    const QStringList lines =
        query.csvLines(QStringLiteral("BENCH"), 0, 0, QStringLiteral("2026-01-01 00:00:00"),
                       QStringLiteral("2026-12-31 23:59:59"));
    QString csv = db::CsvText::line(sustentabilidade::SustentabilidadeData::reportColumns());
    for (const QString& line : lines) {
        csv += line + db::CsvText::lineEnd;
    }
    QFile file(output);
    const QByteArray bytes = csv.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw Error(QStringLiteral("Could not write %1").arg(output));
    }
    file.close();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, ownCpuSeconds() - cpuBefore, 0};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    try {
        const BenchOptions options = BenchOptions::parse(QCoreApplication::arguments());
        const BenchDatabase database(options);
        const QString commandOutput = database.temporaryPath(QStringLiteral("r208.csv"));
        const QString handOutput = database.temporaryPath(QStringLiteral("hand-written.csv"));
        NativeReportQuery handWritten(database.folder());

        std::vector<double> commandWall, commandCpu, handWall, handCpu;
        for (int round = 0; round < options.repeat; ++round) {
            const Measure c = bench::runCommand(database, QStringLiteral("--csv"), commandOutput);
            const Measure h = runHandWritten(handWritten, handOutput);
            commandWall.push_back(c.wall);
            commandCpu.push_back(c.cpu);
            handWall.push_back(h.wall);
            handCpu.push_back(h.cpu);
            std::printf(
                "round %d: r208 --csv %.3f s wall (%.3f s cpu), hand-written %.3f s wall (%.3f s cpu)\n",
                round + 1, c.wall, c.cpu, h.wall, h.cpu);
        }
        const QByteArray commandCsv = readFile(commandOutput);
        const QByteArray handCsv = readFile(handOutput);
        const bool same = sortedLines(commandCsv) == sortedLines(handCsv);
        std::printf("CSV: r208 %lld lines, %lld bytes; hand-written %lld lines; %s\n",
                    static_cast<long long>(commandCsv.count('\n')), static_cast<long long>(commandCsv.size()),
                    static_cast<long long>(handCsv.count('\n')), same ? "identical" : "DIFFERENT");
        std::printf("median wall: r208 --csv %.3f s, hand-written %.3f s, ratio %.2f\n", median(commandWall),
                    median(handWall), median(commandWall) / median(handWall));
        std::printf("median cpu:  r208 --csv %.3f s, hand-written %.3f s, ratio %.2f\n", median(commandCpu),
                    median(handCpu), median(commandCpu) / median(handCpu));
        return same ? 0 : 1;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_r208_csv: %s\n", qPrintable(error.message()));
        return 1;
    }
}
