#pragma once

#include <QByteArray>
#include <functional>

namespace r208::host {

// Status codes the exports return, and the text of the last error for R208_LastError.
class ExportStatus {
public:
    enum Code : int { Success = 0, DatabaseFailure = 1, IoFailure = 2, Failure = 3, Aborted = 4 };

    // Runs an export's body; every exception stops here and becomes a status code.
    static int run(const std::function<void()>& body) noexcept;
    // Zero-terminated UTF-8 text of the last error ("" after a success), valid until the next call.
    static const char* lastErrorText() noexcept;

private:
    static void remember(const QByteArray& text) noexcept;
};

} // namespace r208::host
