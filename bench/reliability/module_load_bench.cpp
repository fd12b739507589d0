// Loading the module library and its first connect (DBSyncXE on a small embedded database),
// against loading an empty library that links the same Qt modules and calling its one
// function. This program makes the database, then runs each load in a fresh process that has
// no Qt loaded yet (bench_dlopen), REPEAT times, and prints the median time and the largest
// peak resident size of those processes:
//   bench_module_load MODULE_LIBRARY EMPTY_LIBRARY [REPEAT]
//   prints "module milliseconds=M load_milliseconds=L peak_kb=K" and the same for "empty"
//   (load_milliseconds: dlopen alone, before the call)

#include "erpdb/ErpTestDatabase.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODULE_LIBRARY EMPTY_LIBRARY [REPEAT]\n", argv[0]);
        return 2;
    }
    const int repeat = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_dlopen");
    r208::erpdb::ErpTestDatabase database;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), database.rolePassword());
    env.insert(QStringLiteral("R208_BLOCK"),
               QStringLiteral("SERVER NAME=%1\rUSER NAME=%2\rPASSWORD=%3\rDEFAULT COMPANY=1\r")
                   .arg(database.databaseText(), QString::fromLatin1(r208::erpdb::ErpTestDatabase::user),
                        QString::fromUtf8(r208::erpdb::ErpTestDatabase::password)));
    int status = 0;
    for (const auto& [mode, library] :
         {std::pair{QStringLiteral("module"), QString::fromLocal8Bit(argv[1])},
          std::pair{QStringLiteral("empty"), QString::fromLocal8Bit(argv[2])}}) {
        std::vector<double> times;
        std::vector<double> loadTimes;
        long peakKb = 0;
        for (int i = 0; i < repeat; ++i) {
            const Load load = loadOnce(launcher, mode, library, env);
            if (load.milliseconds < 0) {
                status = 1;
                break;
            }
            times.push_back(load.milliseconds);
            loadTimes.push_back(load.loadMilliseconds);
            peakKb = std::max(peakKb, load.peakKb);
        }
        std::sort(times.begin(), times.end());
        std::sort(loadTimes.begin(), loadTimes.end());
        std::printf("%s milliseconds=%.1f load_milliseconds=%.1f peak_kb=%ld\n", qPrintable(mode),
                    times.empty() ? -1.0 : times[times.size() / 2],
                    loadTimes.empty() ? -1.0 : loadTimes[loadTimes.size() / 2], peakKb);
    }
    return status;
}
