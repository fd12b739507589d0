#pragma once

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/Engine.h"

#include <memory>

namespace r208::db {

// Opens a folder of SQLite files and runs Oracle-dialect statements on them with Oracle's
// results. Database is "embedded:FOLDER"; each NAME.sqlite in the folder is attached as schema
// NAME (upper case); the main database is in memory and holds DUAL.
//
// A module connection (the default) opens every file read-only, checks User_Name/Password
// through the catalog's logon check (ORA-01017) and reads schemas only as the role gate
// allows. An administrative open (OpenMode::Administrative, for the database's own command)
// may write, runs no logon check and passes no gate; only it may run SQLite text directly.
// Files are kept in WAL mode with persistent -wal/-shm files, so an administrator can write
// while module connections read.
class EmbeddedEngine : public Engine {
public:
    enum class OpenMode { Module, Administrative };

    explicit EmbeddedEngine(OpenMode mode = OpenMode::Module);
    ~EmbeddedEngine() override;
    EmbeddedEngine(const EmbeddedEngine&) = delete;
    EmbeddedEngine& operator=(const EmbeddedEngine&) = delete;

    void open(const ParameterList& parameters) override;
    void close() override;
    ResultSet select(const QString& statement, const BoundValues& parameters) override;
    void execute(const QString& statement, const BoundValues& parameters) override;
    // The progress is asked every thousand SQLite instructions (SQLite's progress handler), with
    // the rows stepped so far. It runs inside the statement: it may let the event loop turn,
    // but must not use this engine.
    void setFetchProgress(FetchProgress progress) override;

    bool isOpen() const noexcept;
    OpenMode mode() const noexcept;
    EmbeddedSession& session();
    const EmbeddedCatalog& catalog() const;

    // Administrative only. Creates NAME.sqlite in the open folder (refusing an existing file),
    // sets it to WAL and attaches it as schema NAME.
    void createSchema(const QString& name);
    // Administrative only. Runs SQLite text as written (named :name or positional binds), for
    // DDL and bulk loading; a text may hold several statements when it takes no parameters.
    ResultSet selectNative(const QString& sqliteText, const BoundValues& parameters = {});
    void executeNative(const QString& sqliteText, const BoundValues& parameters = {});

    // The SQLite text that a statement is translated to under a catalog (errors as DatabaseError).
    static QString translate(const QString& oracleText, const EmbeddedCatalog& catalog);

    // Installs the process-wide source of catalogs (an empty function restores the empty
    // catalog). Engines opened afterwards use it; open engines keep theirs.
    static void setCatalogFactory(EmbeddedCatalogFactory factory);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace r208::db
