#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The tests' own print server (scripts/print-server), as the printing tests use it: CTest
// starts it before them (print_server_start) and stops it after them. Each test first asks
// unavailableReason() and fails with that text when it is not empty: a print must never reach
// any other print server.
class TestPrintServer {
public:
    static QString defaultQueue() { return QStringLiteral("R208_Padrao"); }
    static QString otherQueue() { return QStringLiteral("R208_Outra"); }

    // Empty when this process reaches the tests' print server, and only it, with its two queues
    // and R208_Padrao the default; otherwise why not.
    static QString unavailableReason();

    // A job a queue printed: what the print server gave its queue's backend.
    struct Job {
        QString queue;
        int id = 0;
        QString title;
        int copies = 0;
        QString options;
        QString document; // the file the queue wrote, as sent (a PDF)
    };
    // Every job printed since the server started, in the order they were sent.
    static std::vector<Job> printedJobs();
    // Every job the server holds, printed or not ("lpstat -W all -o"), one line each.
    static QStringList serverJobs();

    // Queue administration; each returns an empty text or the command's error.
    static QString addQueue(const QString& name);
    static QString removeQueue(const QString& name);
    static QString rejectJobs(const QString& name);
    static QString stopQueue(const QString& name);

    static QString folder();
    static QString socket();

private:
    static QString run(const QString& program, const QStringList& arguments, QString* output = nullptr);
};
