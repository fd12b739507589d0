#include "CommandBench.h"

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "platform/core/Error.h"
#include "session/ConnectionTextBlock.h"
#include "session/RolePasswordSetting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace r208::bench {

namespace {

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

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw Error(QStringLiteral("Could not write %1").arg(path));
    }
}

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

} // namespace

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

BenchOptions BenchOptions::parse(const QStringList& arguments, const QStringList& extraNames) {
    BenchOptions options;
    options.extraNames = extraNames;
    options.extra = QStringList(extraNames.size(), QString());
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--database")) {
            options.database = arguments[i + 1];
        } else if (arguments[i] == QLatin1String("--carcasses")) {
            options.carcasses = arguments[i + 1].toLongLong();
        } else if (arguments[i] == QLatin1String("--repeat")) {
            options.repeat = std::max(1, arguments[i + 1].toInt());
        } else if (const qsizetype extra = extraNames.indexOf(arguments[i]); extra >= 0) {
            options.extra[extra] = arguments[i + 1];
        }
    }
    return options;
}

BenchDatabase::BenchDatabase(const BenchOptions& options)
    : folder_(options.database)
    , rolePassword_(randomSecret(29)) {
    erp::ErpDatabase::install();
    if (folder_.isEmpty()) {
        folder_ = temporary_.filePath(QStringLiteral("db"));
        QElapsedTimer timer;
        timer.start();
        erp::ErpDatabase database = erp::ErpDatabase::create(folder_, rolePassword_);
        erpdb::DemoDataGenerator::Options seed;
        seed.carcasses = options.carcasses;
        erpdb::DemoDataGenerator(seed).seed(database);
        std::printf("seeded %lld carcasses in %.1f s\n", static_cast<long long>(options.carcasses),
                    static_cast<double>(timer.elapsed()) / 1000);
    } else {
        rolePassword_ = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
        std::printf("using %s\n", qPrintable(folder_));
    }
    const QString userPassword = randomSecret(16);
    erp::ErpDatabase database(folder_);
    database.setUserPassword(benchUser, userPassword);
    database.grant(benchUser, {1, 2, 3, 4});
    connectionFile_ = temporary_.filePath(QStringLiteral("connection.txt"));
    writeFile(
        connectionFile_,
        QStringLiteral("SERVER NAME=embedded:%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=1\r\n")
            .arg(folder_, benchUser, userPassword)
            .toUtf8());
}

Measure runCommand(const BenchDatabase& database, const QString& option, const QString& output) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), database.rolePassword());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/usr/bin/time"),
                  {"-v", QStringLiteral(R208_EXECUTABLE), "--connection", database.connectionFile(),
                   "--company", "0", "--from", "01/01/2026", "--to", "31/12/2026", option, output});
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

session::ConnectionParameters BenchDatabase::sessionParameters() const {
    QFile file(connectionFile_);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Could not read %1").arg(connectionFile_));
    }
    qputenv(session::RolePasswordSetting::environmentVariable, rolePassword_.toLatin1());
    return session::ConnectionTextBlock::parse(file.readAll().constData()).parameters();
}

} // namespace r208::bench
