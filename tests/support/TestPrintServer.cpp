/*
 * Drives the tests' print server through the CUPS command line tools and reads back what its
 * queues printed. Commands go through one runner that points them at the server's socket and
 * reports failure as text, an empty text meaning success. Printed jobs are read straight from
 * files in the server's folder, without asking the server. A test calls the availability check
 * first, as it is what ties the process's own printing to that same socket.
 */
#include "TestPrintServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

QString TestPrintServer::socket() {
    return QStringLiteral(R208_PRINT_SERVER_SOCKET);
}

// The server keeps its files beside its socket, so the path of the socket is enough to find them.
QString TestPrintServer::folder() {
    return QFileInfo(socket()).absolutePath();
}

// The output is filled whenever the program finished, even with a failing exit code, and is left
// untouched when it did not finish.
QString TestPrintServer::run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child only, whatever this process has. The C locale keeps the tools' messages
    // untranslated, since callers search and cut them.
    environment.insert(QStringLiteral("CUPS_SERVER"), socket());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program could not be started, in which case errorString() tells why.
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed child to end before the QProcess object goes away.
        process.waitForFinished();
        return QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
    }
    if (output) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    // A crash is tested apart from the exit code, which means nothing after one.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return QStringLiteral("%1 %2 failed (%3): %4")
            .arg(program, arguments.join(QLatin1Char(' ')))
            .arg(process.exitCode())
            .arg(errors.isEmpty() ? process.errorString() : errors);
    }
    return {};
}

// The checks build on each other: environment, socket file, answering server, default queue. The
// first that fails gives the reason.
QString TestPrintServer::unavailableReason() {
    const QString howToStart =
        QStringLiteral(
            "ctest starts it (test print_server_start, or scripts/test); by hand: scripts/print-server "
            "start %1")
            .arg(folder());
    // The guard: this process's printing goes to the tests' server and nowhere else.
    if (qEnvironmentVariable("CUPS_SERVER") != socket()) {
        // The lpstat calls below cannot find this out: run() sets CUPS_SERVER for its children, so
        // they would succeed even if this process printed elsewhere.
        return QStringLiteral("CUPS_SERVER is \"%1\", not the tests' print server %2: refusing to print")
            .arg(qEnvironmentVariable("CUPS_SERVER"), socket());
    }
    // Spares a command when there is no socket. A socket file can outlive its server, hence the
    // lpstat call that follows.
    if (!QFileInfo::exists(socket())) {
        return QStringLiteral("the tests' print server is not running (no socket %1); %2")
            .arg(socket(), howToStart);
    }
    QString output;
    if (const QString error = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &output);
        !error.isEmpty()) {
        return QStringLiteral("the tests' print server does not answer at %1 (%2); %3")
            .arg(socket(), error, howToStart);
    }
    // The exit code alone does not settle it: the answer must also name the expected queue.
    if (const QString error = run(QStringLiteral("lpstat"), {QStringLiteral("-d")}, &output);
        !error.isEmpty() || !output.contains(defaultQueue())) {
        return QStringLiteral("the tests' print server has no default queue %1 (%2%3); %4")
            .arg(defaultQueue(), error, output.trimmed(), howToStart);
    }
    return {};
}

// Each job has a note QUEUE-ID.job with key=value lines and a PDF of the same base name. A missing
// folder gives an empty list, and a note that cannot be opened is left out.
std::vector<TestPrintServer::Job> TestPrintServer::printedJobs() {
    std::vector<Job> jobs;
    const QDir folder(TestPrintServer::folder() + QStringLiteral("/jobs"));
    for (const QFileInfo& note : folder.entryInfoList({QStringLiteral("*.job")}, QDir::Files)) {
        QFile file(note.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        Job job;
        const QString base = note.completeBaseName(); // QUEUE-ID
        // The last dash separates the id, as a queue name may hold dashes itself: "A-B-12" gives
        // queue "A-B" and id 12.
        const qsizetype dash = base.lastIndexOf(QLatin1Char('-'));
        job.queue = base.left(dash);
        job.id = base.mid(dash + 1).toInt();
        job.document = note.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".pdf");
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Takes everything after the first equals sign, so "title=a=b" keeps the value "a=b".
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("title="))) {
                job.title = value;
            } else if (line.startsWith(QLatin1String("copies="))) {
                job.copies = value.toInt();
            } else if (line.startsWith(QLatin1String("options="))) {
                job.options = value;
            }
        }
        jobs.push_back(job);
    }
    // The folder lists names as text, which puts job 10 before job 9 and groups jobs by queue.
    // Sorting by number restores the order of sending.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
}

QStringList TestPrintServer::serverJobs() {
    QString output;
    const QString error = run(QStringLiteral("lpstat"),
                              {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}, &output);
    if (!error.isEmpty()) {
        // A failure comes back as one line in angle brackets, so a comparison with an expected
        // list fails and shows the error instead of passing as "no jobs".
        return {QStringLiteral("<%1>").arg(error)};
    }
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the job's name: the rest (size, time) is the server's own business.
    for (QString& line : lines) {
        line = line.section(QLatin1Char(' '), 0, 0);
    }
    return lines;
}

// For lpadmin, -E enables the queue and lets it accept jobs only when it follows -p; placed
// before, it asks for encryption.
QString TestPrintServer::addQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), QStringLiteral("r208pdf:/")});
}

QString TestPrintServer::removeQueue(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// The queue refuses new jobs from now on, so the sender sees the failure.
QString TestPrintServer::rejectJobs(const QString& name) {
    return run(QStringLiteral("cupsreject"),
               {QStringLiteral("-r"), QStringLiteral("fila fechada pelo teste"), name});
}

// Unlike a rejecting queue, a stopped one still takes jobs but holds them unprinted: they show in
// serverJobs() and not in printedJobs().
QString TestPrintServer::stopQueue(const QString& name) {
    return run(QStringLiteral("cupsdisable"),
               {QStringLiteral("-r"), QStringLiteral("fila parada pelo teste"), name});
}
