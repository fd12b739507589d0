// The whole command `r208 --pdf` for one year on a demo database of 1,000,000 carcasses: pages
// per second and peak memory (maximum resident set size, read from `/usr/bin/time -v`). The
// same run with `--csv` instead gives the part of the time that is fetching the rows, so the
// figures also show what laying out and writing the pages cost on their own.
//
// Usage: bench_r208_pdf [--database DIR] [--carcasses N] [--repeat R] [--keep FILE]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password. --keep copies the last PDF there.

#include "erpdb/DemoDataGenerator.h"
#include "erpdb/ErpDatabase.h"
#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace r208;

const QString benchUser = QStringLiteral("BENCH");

// Upper-case letters and digits, starting with a letter (a role password stands unquoted in
// its statement).
QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString secret;
    for (int i = 0; i < length; ++i) {
        secret += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(i == 0 ? 26 : 36)]);
    }
    return secret;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw Error(QStringLiteral("Could not write %1").arg(path));
    }
}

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

struct Measure {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, user and system
    double peakMegabytes = 0;
};

double timeField(const QString& report, const QString& label) {
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral(":\\s*([0-9.:]+)"));
    const QString value = line.match(report).captured(1);
    if (!value.contains(QLatin1Char(':'))) {
        return value.toDouble();
    }
    double seconds = 0; // [h:]mm:ss.ss
    for (const QString& part : value.split(QLatin1Char(':'))) {
        seconds = seconds * 60 + part.toDouble();
    }
    return seconds;
}

class CommandRun {
public:
    CommandRun(QString connectionFile, QString rolePassword)
        : connectionFile_(std::move(connectionFile))
        , rolePassword_(std::move(rolePassword)) {}

    // Runs r208 under /usr/bin/time -v with one output option.
    Measure run(const QString& option, const QString& output) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), rolePassword_);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("/usr/bin/time"),
                      {"-v", QStringLiteral(R208_EXECUTABLE), "--connection", connectionFile_, "--company",
                       "0", "--from", "01/01/2026", "--to", "31/12/2026", option, output});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            throw Error(QStringLiteral("r208 %1 failed: %2")
                            .arg(option, QString::fromUtf8(process.readAllStandardError())));
        }
        const QString report = QString::fromUtf8(process.readAllStandardError());
        return {timeField(report, QStringLiteral("Elapsed (wall clock) time (h:mm:ss or m:ss)")),
                timeField(report, QStringLiteral("User time (seconds)")) +
                    timeField(report, QStringLiteral("System time (seconds)")),
                timeField(report, QStringLiteral("Maximum resident set size (kbytes)")) / 1024.0};
    }

private:
    QString connectionFile_;
    QString rolePassword_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QString folder;
    QString keep;
    qint64 carcasses = 1000000;
    int repeat = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--carcasses")) {
            carcasses = args[i + 1].toLongLong();
        } else if (args[i] == QLatin1String("--repeat")) {
            repeat = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--keep")) {
            keep = args[i + 1];
        }
    }
    try {
        erpdb::ErpDatabase::install();
        QTemporaryDir temporary;
        QString rolePassword = randomSecret(29);
        const QString userPassword = randomSecret(16);
        if (folder.isEmpty()) {
            folder = temporary.filePath(QStringLiteral("db"));
            QElapsedTimer timer;
            timer.start();
            erpdb::ErpDatabase database = erpdb::ErpDatabase::create(folder, rolePassword);
            erpdb::DemoDataGenerator::Options options;
            options.carcasses = carcasses;
            erpdb::DemoDataGenerator(options).seed(database);
            std::printf("seeded %lld carcasses in %.1f s\n", static_cast<long long>(carcasses),
                        static_cast<double>(timer.elapsed()) / 1000);
        } else {
            rolePassword = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
            std::printf("using %s\n", qPrintable(folder));
        }
        erpdb::ErpDatabase database(folder);
        database.setUserPassword(benchUser, userPassword);
        database.grant(benchUser, {1, 2, 3, 4});

        const QString connectionFile = temporary.filePath(QStringLiteral("connection.txt"));
        writeFile(connectionFile, QStringLiteral("SERVER NAME=embedded:%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n"
                                                 "DEFAULT COMPANY=1\r\n")
                                      .arg(folder, benchUser, userPassword)
                                      .toUtf8());
        const QString pdf = temporary.filePath(QStringLiteral("r208.pdf"));
        const QString csv = temporary.filePath(QStringLiteral("r208.csv"));
        const CommandRun command(connectionFile, rolePassword);

        std::vector<double> pdfWall, pdfCpu, pdfPeak, csvWall, csvPeak;
        for (int round = 0; round < repeat; ++round) {
            const Measure p = command.run(QStringLiteral("--pdf"), pdf);
            const Measure c = command.run(QStringLiteral("--csv"), csv);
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
