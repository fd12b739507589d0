#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

namespace r208::cli {

// One line of progress on a terminal, rewritten in place, for work that takes seconds: a
// person watching wants a sign of life. When standard error is no terminal (a scheduled
// job, a pipe, a test) it writes nothing at all.
class TerminalProgress {
public:
    TerminalProgress(QTextStream& err, bool enabled);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    bool enabled() const noexcept { return enabled_; }
    // Replaces the line; at most a few times a second unless forced.
    void show(const QString& line, bool force = false);
    // Replaces the line for good and ends it.
    void finish(const QString& line);
    // Clears the line (before an error message, say).
    void clear();

    static bool standardErrorIsTerminal();
    // "812 bytes", "4.2 KB", "12.7 MB".
    static QString sizeText(qint64 bytes);

private:
    QTextStream& err_;
    bool enabled_;
    bool lineOpen_ = false;
    QElapsedTimer sinceShown_;
};

} // namespace r208::cli
