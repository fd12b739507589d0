#pragma once

#include <QString>
#include <memory>

namespace r208::session {
class SessionScope;
}

namespace r208::cli {

// The module's session for a program without a screen: a session data module that stands as
// Global_Library while this object lives, its primary connection set from a connection text
// block file and opened, so that the module's own session setup runs (role with the module's
// role password setting, language parameters, default company).
class CommandSession {
public:
    // Reads the connection text block from a file and connects; errors propagate (IoError for
    // the file, DatabaseError or Error for the connection and the session setup).
    explicit CommandSession(const QString& connectionFile);
    ~CommandSession();
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

private:
    static QByteArray readConnectionFile(const QString& path);

    std::unique_ptr<session::SessionScope> scope_;
};

} // namespace r208::cli
