#include "r208/TerminalProgress.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace r208::cli {

namespace {

constexpr qint64 refreshMs = 100;
// Back to the line's start, the text, then erase what a longer earlier text left.
const QString eraseToEnd = QStringLiteral("\x1b[K");

} // namespace

TerminalProgress::TerminalProgress(QTextStream& err, bool enabled)
    : err_(err)
    , enabled_(enabled) {}

TerminalProgress::~TerminalProgress() {
    clear();
}

bool TerminalProgress::standardErrorIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

QString TerminalProgress::sizeText(qint64 bytes) {
    if (bytes < 1024) {
        return QStringLiteral("%1 bytes").arg(bytes);
    }
    if (bytes < 1024 * 1024) {
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    }
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

void TerminalProgress::show(const QString& line, bool force) {
    if (!enabled_) {
        return;
    }
    if (!force && lineOpen_ && sinceShown_.isValid() && sinceShown_.elapsed() < refreshMs) {
        return;
    }
    err_ << '\r' << line << eraseToEnd;
    err_.flush();
    lineOpen_ = true;
    sinceShown_.start();
}

void TerminalProgress::finish(const QString& line) {
    if (!enabled_) {
        return;
    }
    err_ << '\r' << line << eraseToEnd << '\n';
    err_.flush();
    lineOpen_ = false;
}

void TerminalProgress::clear() {
    if (!enabled_ || !lineOpen_) {
        return;
    }
    err_ << '\r' << eraseToEnd;
    err_.flush();
    lineOpen_ = false;
}

} // namespace r208::cli
