#pragma once

#include <QString>

namespace r208::report {

// A queue of the system's print server (CUPS), asked and sent to directly. Qt's printer is no
// good for this: given a name the server does not know it prints on the default queue, and it
// does not report a job the server refused, so the user would be told nothing or the wrong thing.
class PrintQueue {
public:
    // Whether this build reaches the print server itself (CUPS); elsewhere the system's
    // spooler is reached through Qt's printer.
    static bool available();
    // The queue of that name, or the server's default queue for an empty name. Throws IoError
    // when the server has no such queue (or no default one).
    static PrintQueue find(const QString& name);

    const QString& name() const { return name_; }
    // Throws IoError when the queue refuses new jobs or is stopped: a job sent there would
    // not be printed.
    void checkReady() const;
    // Sends a PDF file as one job with that title and number of copies, one-sided, on the
    // paper named (a Qt page size key, "A4"). Returns the job's number; throws IoError when
    // the server does not take the job.
    int submit(const QString& pdfFileName, const QString& title, int copies, const QString& paper) const;

private:
    PrintQueue(QString name, bool accepting, bool stopped, QString stateMessage);

    QString name_;
    bool accepting_ = true;
    bool stopped_ = false;
    QString stateMessage_;
};

} // namespace r208::report
