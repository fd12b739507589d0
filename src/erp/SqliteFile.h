#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace r208::erp {

class SqliteStatement;

// One SQLite connection owned for the administrator's work on the database files.
// Every failure is a DatabaseError that names the file.
class SqliteFile {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    SqliteFile(const QString& path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void execute(const QString& sql);
    // Ends the open transaction, if one is still open, after a failure inside it: SQLite
    // itself ends it on some errors (a full disk or temporary folder, an I/O error, a trigger's
    // RAISE(ROLLBACK)), and a ROLLBACK then would fail and take the place of the error that
    // mattered. Never throws, so it can run while that error is on its way up.
    void rollbackAfterFailure() noexcept;
    // Attaches another file; a writable connection keeps its WAL files too (see below).
    void attach(const QString& path, const QString& schema);
    // Puts a newly created file into WAL mode, as the engine expects.
    void useWal(const QString& schema = QStringLiteral("main"));
    SqliteStatement prepare(const QString& sql);

    const QString& path() const noexcept { return path_; }
    sqlite3* handle() const noexcept { return db_; }
    [[noreturn]] void fail(const QString& what) const;

private:
    // Keeps the -wal and -shm files when this connection closes: read-only openers cannot
    // create them, so they must always be there.
    void keepWalFiles(const QString& schema);

    QString path_;
    Mode mode_;
    sqlite3* db_ = nullptr;
};

// A prepared statement; bind by 1-based position, step, read columns, reset for reuse.
class SqliteStatement {
public:
    SqliteStatement(SqliteFile& file, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int position, qint64 value);
    SqliteStatement& bind(int position, double value);
    SqliteStatement& bind(int position, const QString& value);
    SqliteStatement& bind(int position, const QByteArray& blob);
    SqliteStatement& bindNull(int position);

    // True while there is a row to read; false when done.
    bool step();
    // Runs a statement without rows and makes it ready for the next values.
    void run();
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    SqliteFile* file_;
    sqlite3_stmt* statement_;
};

} // namespace r208::erp
