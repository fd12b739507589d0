// The whole command `r208 --pdf` for one year on a demo database of 1,000,000 carcasses: pages
// per second and peak memory (maximum resident set size, read from `/usr/bin/time -v`). The
// same run with `--csv` instead gives the part of the time that is fetching the rows, so the
// figures also show what laying out and writing the pages cost on their own.
//
// Usage: bench_r208_pdf [--database DIR] [--carcasses N] [--repeat R] [--keep FILE]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password. --keep copies the last PDF there.

#include "CommandBench.h"

#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace r208;
using namespace r208::bench;

QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        throw Error(QStringLiteral("%1 failed").arg(program));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(toolOutput(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const BenchOptions options =
        BenchOptions::parse(QCoreApplication::arguments(), {QStringLiteral("--keep")});
    const QString keep = options.extra.first();
    try {
        const BenchDatabase database(options);
        const QString pdf = database.temporaryPath(QStringLiteral("r208.pdf"));
        const QString csv = database.temporaryPath(QStringLiteral("r208.csv"));

        std::vector<double> pdfWall, pdfCpu, pdfPeak, csvWall, csvPeak;
        for (int round = 0; round < options.repeat; ++round) {
            const Measure p = runCommand(database, QStringLiteral("--pdf"), pdf);
            const Measure c = runCommand(database, QStringLiteral("--csv"), csv);
            pdfWall.push_back(p.wall);
            pdfCpu.push_back(p.cpu);
            pdfPeak.push_back(p.peakMegabytes);
            csvWall.push_back(c.wall);
            csvPeak.push_back(c.peakMegabytes);
            std::printf("round %d: r208 --pdf %.2f s wall (%.2f s cpu, peak %.0f MB); "
                        "r208 --csv %.2f s wall (peak %.0f MB)\n",
                        round + 1, p.wall, p.cpu, p.peakMegabytes, c.wall, c.peakMegabytes);
        }
        const int pages = pdfPages(pdf);
        QFile csvFile(csv);
        csvFile.open(QIODevice::ReadOnly);
        const qint64 rows = std::max<qint64>(csvFile.readAll().count('\n') - 1, 0);
        const double pdfSeconds = median(pdfWall);
        const double layoutSeconds = std::max(pdfSeconds - median(csvWall), 1e-3);
        std::printf("report: %lld rows, %d pages, PDF %.1f MB (%.1f kB per page)\n",
                    static_cast<long long>(rows), pages,
                    static_cast<double>(QFileInfo(pdf).size()) / 1048576.0,
                    static_cast<double>(QFileInfo(pdf).size()) / 1024.0 / std::max(pages, 1));
        std::printf("median r208 --pdf: %.2f s wall, %.2f s cpu, %.0f pages/s for the whole command, "
                    "peak %.0f MB\n",
                    pdfSeconds, median(pdfCpu), pages / pdfSeconds, median(pdfPeak));
        std::printf("median r208 --csv: %.2f s wall, peak %.0f MB; pages beyond the fetch: %.2f s, "
                    "%.0f pages/s\n",
                    median(csvWall), median(csvPeak), layoutSeconds, pages / layoutSeconds);
        if (!keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(pdf, keep);
        }
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_r208_pdf: %s\n", qPrintable(error.message()));
        return 1;
    }
}
