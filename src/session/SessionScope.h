#pragma once

#include "session/ConnectionParameters.h"

#include <memory>

namespace r208::db {
class Connection;
}

namespace r208::session {

class TGlobal_Library;

// A module session for as long as the object lives: the ERP's catalog installed for
// embedded databases, a session data module standing as Global_Library, its primary
// connection set from the parameters and opened (so the module's session setup runs: role
// with the role password setting, language parameters, default company). On failure, and
// when the scope ends, Global_Library is what it was before.
class SessionScope {
public:
    explicit SessionScope(const ConnectionParameters& parameters);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

    TGlobal_Library& library() noexcept { return *library_; }

    // Makes the engine use the ERP's catalog for embedded databases; later calls do nothing.
    static void installCatalog();
    // Closes the session data module's primary connection, writes the parameters into it and
    // opens it again.
    static void connect(TGlobal_Library& library, const ConnectionParameters& parameters);
    // A connection of its own with the same session setup, for tools and contract tests that
    // hold the role password themselves rather than in the module's setting.
    static std::unique_ptr<db::Connection> openConnection(const ConnectionParameters& parameters,
                                                          const QString& rolePassword);

private:
    std::unique_ptr<TGlobal_Library> library_;
    TGlobal_Library* previous_ = nullptr;
};

} // namespace r208::session
