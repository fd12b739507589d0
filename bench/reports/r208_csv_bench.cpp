// The whole command `r208 --csv` for one year on a demo database of 1,000,000 carcasses, timed
// side by side with the same report hand-written in plain SQLite SQL and written as the same
// CSV in-process. The command's time includes starting the process, the session setup (logon,
// role, language settings, company), the statement through the embedded engine and writing the
// file. Both outputs are compared line by line; medians of the rounds and their ratio are printed.
//
// Usage: bench_r208_csv [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "support/NativeReportQuery.h"

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace r208;

const QString benchUser = QStringLiteral("BENCH");
const QByteArray header =
    "FILIAL,CPF_CNPJ,NUMERO_CAR,NOME_PECUARISTA,NOME_PROPRIEDADE,CIDADE,UF,NOVILHA,VACA,TOURO,"
    "NOVILHO,DATA_ABATE,LINHA_PRODUCAO,EMPRESA,TOTAL";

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

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw Error(QStringLiteral("Could not write %1").arg(path));
    }
}

// Rows that tie on date and producer come in no defined order: compare the lines sorted.
QStringList sortedLines(const QByteArray& csv) {
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

class CommandRun {
public:
    CommandRun(QString connectionFile, QString rolePassword, QString output)
        : connectionFile_(std::move(connectionFile))
        , rolePassword_(std::move(rolePassword))
        , output_(std::move(output)) {}

    Timing run() const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), rolePassword_);
        process.setProcessEnvironment(environment);
        const double cpuBefore = childrenCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(R208_EXECUTABLE),
                      {"--connection", connectionFile_, "--company", "0", "--from", "01/01/2026", "--to",
                       "31/12/2026", "--csv", output_});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            throw Error(
                QStringLiteral("r208 failed: %1").arg(QString::fromUtf8(process.readAllStandardError())));
        }
        return {static_cast<double>(timer.nsecsElapsed()) / 1e9, childrenCpuSeconds() - cpuBefore};
    }

private:
    QString connectionFile_;
    QString rolePassword_;
    QString output_;
};

Timing runHandWritten(NativeReportQuery& query, const QString& output) {
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = ownCpuSeconds();
    const QStringList lines = query.csvLines(benchUser, 0, 0, QStringLiteral("2026-01-01 00:00:00"),
                                             QStringLiteral("2026-12-31 00:00:00"));
    QByteArray csv = header + "\r\n";
    for (const QString& line : lines) {
        csv += line.toUtf8() + "\r\n";
    }
    writeFile(output, csv);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, ownCpuSeconds() - cpuBefore};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QString folder;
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
        }
    }
    try {
        erp::ErpDatabase::install();
        QTemporaryDir temporary;
        QString rolePassword = randomSecret(29);
        const QString userPassword = randomSecret(16);
        if (folder.isEmpty()) {
            folder = temporary.filePath(QStringLiteral("db"));
            QElapsedTimer timer;
            timer.start();
            erp::ErpDatabase database = erp::ErpDatabase::create(folder, rolePassword);
            erpdb::DemoDataGenerator::Options options;
            options.carcasses = carcasses;
            erpdb::DemoDataGenerator(options).seed(database);
            std::printf("seeded %lld carcasses in %.1f s\n", static_cast<long long>(carcasses),
                        static_cast<double>(timer.elapsed()) / 1000);
        } else {
            rolePassword = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
            std::printf("using %s\n", qPrintable(folder));
        }
        erp::ErpDatabase database(folder);
        database.setUserPassword(benchUser, userPassword);
        database.grant(benchUser, {1, 2, 3, 4});

        const QString connectionFile = temporary.filePath(QStringLiteral("connection.txt"));
        writeFile(connectionFile, QStringLiteral("SERVER NAME=embedded:%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n"
                                                 "DEFAULT COMPANY=1\r\n")
                                      .arg(folder, benchUser, userPassword)
                                      .toUtf8());
        const QString commandOutput = temporary.filePath(QStringLiteral("r208.csv"));
        const QString handOutput = temporary.filePath(QStringLiteral("hand-written.csv"));
        const CommandRun command(connectionFile, rolePassword, commandOutput);
        NativeReportQuery handWritten(folder);

        std::vector<double> commandWall, commandCpu, handWall, handCpu;
        for (int round = 0; round < repeat; ++round) {
            const Timing c = command.run();
            const Timing h = runHandWritten(handWritten, handOutput);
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
