#pragma once

#include "session/ConnectionParameters.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// What the benchmarks of the whole r208 command share: a seeded (or given) embedded database
// with a user and a connection file, and one run of the command under /usr/bin/time -v.
namespace r208::bench {

double median(std::vector<double> values);

// The command line of such a benchmark: [--database DIR] [--carcasses N] [--repeat R], plus
// the options a benchmark names itself (their values go to extra).
struct BenchOptions {
    QString database;
    qint64 carcasses = 1000000;
    int repeat = 3;
    QStringList extraNames;
    QStringList extra;

    static BenchOptions parse(const QStringList& arguments, const QStringList& extraNames = {});
};

// Without a database folder, a temporary one seeded with the demo data (seed 1, year 2026);
// with one, TALIX_ROLE_PASSWORD holds its role password. Either way a user BENCH that sees
// every company and a connection file for it. Raises Error.
class BenchDatabase {
public:
    explicit BenchDatabase(const BenchOptions& options);

    QString connectionFile() const { return connectionFile_; }
    QString rolePassword() const { return rolePassword_; }
    QString folder() const { return folder_; }
    QString temporaryPath(const QString& name) const { return temporary_.filePath(name); }
    // The connection file's parameters for a session in this process, with the role password
    // set where the module reads it.
    session::ConnectionParameters sessionParameters() const;

private:
    QTemporaryDir temporary_;
    QString folder_;
    QString rolePassword_;
    QString connectionFile_;
};

struct Measure {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, user and system
    double peakMegabytes = 0;
};

// r208 for the whole of 2026 and every company, with one output option; raises Error when it
// fails.
Measure runCommand(const BenchDatabase& database, const QString& option, const QString& output);

} // namespace r208::bench
