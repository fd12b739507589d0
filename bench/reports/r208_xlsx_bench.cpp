// The whole command `r208 --xlsx` for one year on a demo database of 1,000,000 carcasses against
// `r208 --csv` on the same data, run alternately: wall time, processor time and peak memory
// (maximum resident set size, read from `/usr/bin/time -v`) of each, medians of the rounds.
// Both fetch the same rows; the difference is writing the typed workbook with its totals and
// the supplier checks' sheet instead of plain text.
//
// Usage: bench_r208_xlsx [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "CommandBench.h"

#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace r208;
using namespace r208::bench;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const BenchOptions options = BenchOptions::parse(QCoreApplication::arguments());
    try {
        const BenchDatabase database(options);
        const QString xlsx = database.temporaryPath(QStringLiteral("r208.xlsx"));
        const QString csv = database.temporaryPath(QStringLiteral("r208.csv"));
        std::vector<double> xlsxWall, xlsxCpu, xlsxPeak, csvWall, csvCpu, csvPeak, ratios;
        for (int round = 0; round < options.repeat; ++round) {
            // Alternate which goes first, so that neither always finds the database in a warmer cache.
            const bool workbookFirst = round % 2 == 0;
            const Measure first =
                runCommand(database, workbookFirst ? "--xlsx" : "--csv", workbookFirst ? xlsx : csv);
            const Measure second =
                runCommand(database, workbookFirst ? "--csv" : "--xlsx", workbookFirst ? csv : xlsx);
            const Measure& x = workbookFirst ? first : second;
            const Measure& c = workbookFirst ? second : first;
            xlsxWall.push_back(x.wall);
            xlsxCpu.push_back(x.cpu);
            xlsxPeak.push_back(x.peakMegabytes);
            csvWall.push_back(c.wall);
            csvCpu.push_back(c.cpu);
            csvPeak.push_back(c.peakMegabytes);
            ratios.push_back(x.wall / std::max(c.wall, 1e-3));
            std::printf("round %d: r208 --xlsx %.2f s wall (%.2f s cpu, peak %.0f MB); "
                        "r208 --csv %.2f s wall (%.2f s cpu, peak %.0f MB)\n",
                        round + 1, x.wall, x.cpu, x.peakMegabytes, c.wall, c.cpu, c.peakMegabytes);
        }
        QFile csvFile(csv);
        csvFile.open(QIODevice::ReadOnly);
        const qint64 rows = std::max<qint64>(csvFile.readAll().count('\n') - 1, 0);
        std::printf("report: %lld rows; workbook %.1f MB, CSV %.1f MB\n", static_cast<long long>(rows),
                    static_cast<double>(QFileInfo(xlsx).size()) / 1048576.0,
                    static_cast<double>(QFileInfo(csv).size()) / 1048576.0);
        std::printf(
            "median wall: r208 --xlsx %.3f s (cpu %.2f s, peak %.0f MB), r208 --csv %.3f s (cpu %.2f s, "
            "peak %.0f MB), ratio %.2f\n",
            median(xlsxWall), median(xlsxCpu), median(xlsxPeak), median(csvWall), median(csvCpu),
            median(csvPeak), median(ratios));
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_r208_xlsx: %s\n", qPrintable(error.message()));
        return 1;
    }
}
