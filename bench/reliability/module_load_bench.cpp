// Loading the module library and its first connect (DBSyncXE on a small embedded database),
// against loading a library that links the same Qt modules, SQLite and OpenSSL and calls
// into each. This program makes the database, then runs each load in a fresh process that
// has no Qt loaded yet (bench_dlopen), REPEAT times, and prints the median time and the
// largest peak resident size of those processes:
//   bench_module_load MODULE_LIBRARY EMPTY_LIBRARY [REPEAT]
//   prints "module milliseconds=M load_milliseconds=L peak_kb=K" and the same for "empty"
//   (load_milliseconds: dlopen alone, before the call), then
//   "hash milliseconds=H verifications=2": what the first connect spends checking the
//   user's and the role's password hashes, measured here in-process (median).

#include "erp/PasswordHash.h"
#include "support/ErpTestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Load {
    double milliseconds = -1;
    double loadMilliseconds = -1;
    long peakKb = 0;
};

Load loadOnce(const QString& launcher, const QString& mode, const QString& library,
              const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(launcher, {mode, library});
    process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("milliseconds=([0-9.]+)")).match(output);
    if (process.exitCode() != 0 || !match.hasMatch()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(mode), process.readAllStandardError().constData());
        return {};
    }
    const auto peak = QRegularExpression(QStringLiteral("peak_kb=([0-9]+)")).match(output);
    const auto load = QRegularExpression(QStringLiteral("load_milliseconds=([0-9.]+)")).match(output);
    return {match.captured(1).toDouble(), load.captured(1).toDouble(), peak.captured(1).toLong()};
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A connect checks two stored hashes: the user's and the database role's.
constexpr int verificationsPerConnect = 2;

double hashMilliseconds(int repeat) {
    using r208::erp::PasswordHash;
    const QString stored = PasswordHash::create(QStringLiteral("benchmark"));
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (int check = 0; check < verificationsPerConnect; ++check) {
            if (!PasswordHash::verify(QStringLiteral("benchmark"), stored)) {
                return -1;
            }
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODULE_LIBRARY EMPTY_LIBRARY [REPEAT]\n", argv[0]);
        return 2;
    }
    const int repeat = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_dlopen");
    r208::erp::ErpTestDatabase database;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), database.rolePassword());
    env.insert(QStringLiteral("R208_BLOCK"),
               QStringLiteral("SERVER NAME=%1\rUSER NAME=%2\rPASSWORD=%3\rDEFAULT COMPANY=1\r")
                   .arg(database.databaseText(), QString::fromLatin1(r208::erp::ErpTestDatabase::user),
                        QString::fromUtf8(r208::erp::ErpTestDatabase::password)));
    struct Side {
        QString mode;
        QString library;
        std::vector<double> times;
        std::vector<double> loadTimes;
        long peakKb = 0;
    };
    Side sides[] = {{QStringLiteral("module"), QString::fromLocal8Bit(argv[1]), {}, {}, 0},
                    {QStringLiteral("empty"), QString::fromLocal8Bit(argv[2]), {}, {}, 0}};
    int status = 0;
    // The two sides alternate, so that a change in the machine's load meets both alike.
    for (int i = 0; i < repeat && status == 0; ++i) {
        for (Side& side : sides) {
            const Load load = loadOnce(launcher, side.mode, side.library, env);
            if (load.milliseconds < 0) {
                status = 1;
                break;
            }
            side.times.push_back(load.milliseconds);
            side.loadTimes.push_back(load.loadMilliseconds);
            side.peakKb = std::max(side.peakKb, load.peakKb);
        }
    }
    for (const Side& side : sides) {
        std::printf("%s milliseconds=%.1f load_milliseconds=%.1f peak_kb=%ld\n", qPrintable(side.mode),
                    median(side.times), median(side.loadTimes), side.peakKb);
    }
    std::printf("hash milliseconds=%.1f verifications=%d\n", hashMilliseconds(repeat),
                verificationsPerConnect);
    return status;
}
