#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/Engine.h"
#include "platform/db/ParameterList.h"
#include "platform/db/ResultSet.h"

#include <QObject>
#include <functional>
#include <memory>

namespace r208::db {

// A database connection: a parameter list (Database, User_Name, Password, DriverID and
// any other entry), before- and after-connect callbacks, and the engine that Database
// chooses when it opens: a text starting with "embedded:" names an embedded database
// folder, anything else is an Oracle connect string for Qt SQL.
class Connection : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(Connection&)>;
    using EngineFactory = std::function<std::unique_ptr<Engine>(const QString& database)>;

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    ParameterList& params() noexcept { return params_; }
    const ParameterList& params() const noexcept { return params_; }

    QString connectionName() const { return connectionName_; }
    void setConnectionName(const QString& name) { connectionName_ = name; }
    bool loginPrompt() const noexcept { return false; }

    void setBeforeConnect(Callback callback) { beforeConnect_ = std::move(callback); }
    void setAfterConnect(Callback callback) { afterConnect_ = std::move(callback); }

    // Opens (running before-connect, the engine's open, then after-connect). An
    // after-connect callback that throws leaves the connection open; the error propagates.
    void open();
    void close();
    bool connected() const noexcept { return engine_ != nullptr; }
    // Closes and opens again; the after-connect callback runs again.
    void reconnect();

    ResultSet select(const QString& statement, const BoundValues& parameters);
    void execute(const QString& statement, const BoundValues& parameters);
    // Follows every statement on this connection (see FetchProgress), also across reconnects,
    // until an empty function replaces it.
    void setFetchProgress(FetchProgress progress);
    // A statement is running: its progress lets the event loop turn, and whatever an event
    // starts on this connection meanwhile (another statement, a close, a reconnect) is refused
    // with busyMessage() instead of pulling the engine from under the statement.
    bool running() const noexcept { return running_ > 0; }
    static QString busyMessage();

    // What a statement says when its connection no longer exists: the module's session was
    // released while a window that used it stayed open.
    static QString closedForGoodMessage();

    // The engine for a Database text. Tests may replace the factory of one connection.
    static std::unique_ptr<Engine> createEngine(const QString& database);
    void setEngineFactory(EngineFactory factory) { engineFactory_ = std::move(factory); }

private:
    Engine& requireEngine();
    template <typename F> auto guarded(F&& action) -> decltype(action());
    // Marks a statement as running for its lifetime; refuses one while another runs.
    struct Running {
        explicit Running(Connection& connection);
        ~Running() { --connection_.running_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        Connection& connection_;
    };
    QString withoutPassword(const QString& message) const;

    ParameterList params_;
    QString connectionName_;
    Callback beforeConnect_;
    Callback afterConnect_;
    EngineFactory engineFactory_;
    std::unique_ptr<Engine> engine_;
    FetchProgress fetchProgress_;
    int running_ = 0;
};

} // namespace r208::db
