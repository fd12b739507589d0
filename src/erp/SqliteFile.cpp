/*
 * Wraps a SQLite connection and its prepared statements so that handles are released by
 * destructors and failed opens, commands and steps become DatabaseError. SqliteFile opens the
 * file, checks that it can be read and sets the WAL files to persist; prepare then hands out a
 * SqliteStatement to bind, step and read. A statement keeps a pointer to its SqliteFile for error
 * messages, so the file object must outlive it.
 */
#include "erp/SqliteFile.h"

#include "platform/core/DatabaseError.h"

#include <sqlite3.h>

namespace r208::erp {

namespace {

int openFlags(SqliteFile::Mode mode) {
    switch (mode) {
    case SqliteFile::Mode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case SqliteFile::Mode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case SqliteFile::Mode::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    // Reached only by a value outside the enum, which gets the least access.
    return SQLITE_OPEN_READONLY;
}

} // namespace

SqliteFile::SqliteFile(const QString& path, Mode mode)
    : path_(path)
    , mode_(mode) {
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db_, openFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message has to be read
        // before that handle is closed. A null handle means it could not be allocated.
        const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(
            QStringLiteral("Não foi possível abrir o arquivo de banco de dados %1: %2").arg(path, detail));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5 seconds for a lock held by another connection before a command fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // A file that is no SQLite database only shows itself on the first read.
    execute(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    keepWalFiles(QStringLiteral("main"));
}

SqliteFile::~SqliteFile() {
    sqlite3_close_v2(db_);
}

void SqliteFile::fail(const QString& what) const {
    throw DatabaseError(
        QStringLiteral("%1 (%2): %3").arg(what, path_, QString::fromUtf8(sqlite3_errmsg(db_))));
}

void SqliteFile::execute(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied into a QString before the buffer that SQLite allocated for it is
        // freed.
        const QString detail = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        throw DatabaseError(
            QStringLiteral("Falhou um comando do banco de dados (%1): %2").arg(path_, detail));
    }
}

void SqliteFile::rollbackAfterFailure() noexcept {
    // Autocommit is off exactly while a transaction is open, so nothing is sent once SQLite has
    // already ended it.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteFile::attach(const QString& path, const QString& schema) {
    // The path is bound as a value, but the schema name goes into the SQL between double quotes
    // and so must not contain one.
    prepare(QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(schema)).bind(1, path).run();
    keepWalFiles(schema);
}

void SqliteFile::useWal(const QString& schema) {
    execute(QStringLiteral("PRAGMA \"%1\".journal_mode = WAL").arg(schema));
}

void SqliteFile::keepWalFiles(const QString& schema) {
    // An in-memory main database has no WAL files to keep, but a file attached to such a
    // connection does, so only "main" is left out.
    if (mode_ == Mode::ReadOnly || (path_ == QLatin1String(":memory:") && schema == QLatin1String("main"))) {
        return;
    }
    // The setting belongs to one schema of one connection and is not stored in the file, which is
    // why both the constructor and attach apply it.
    int keep = 1;
    sqlite3_file_control(db_, schema.toUtf8().constData(), SQLITE_FCNTL_PERSIST_WAL, &keep);
}

SqliteStatement SqliteFile::prepare(const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled. On failure SQLite leaves the handle null,
    // so there is nothing to finalize before throwing.
    if (sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Não foi possível preparar um comando"));
    }
    return SqliteStatement(*this, statement);
}

SqliteStatement::SqliteStatement(SqliteFile& file, sqlite3_stmt* statement)
    : file_(&file)
    , statement_(statement) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : file_(other.file_)
    , statement_(other.statement_) {
    // Leaves the moved-from object with a null handle, which sqlite3_finalize accepts as a no-op;
    // otherwise both destructors would finalize the same statement.
    other.statement_ = nullptr;
}

SqliteStatement& SqliteStatement::bind(int position, qint64 value) {
    sqlite3_bind_int64(statement_, position, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int position, double value) {
    sqlite3_bind_double(statement_, position, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int position, const QString& value) {
    // A null QString is stored as SQL NULL, while an empty but non-null one is stored as an empty
    // text.
    if (value.isNull()) {
        return bindNull(position);
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone once this method returns.
    sqlite3_bind_text(statement_, position, utf8.constData(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int position, const QByteArray& blob) {
    if (blob.isNull()) {
        return bindNull(position);
    }
    sqlite3_bind_blob(statement_, position, blob.constData(), static_cast<int>(blob.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int position) {
    sqlite3_bind_null(statement_, position);
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The message belongs to the connection's latest call, so it is read before the reset, which
    // makes the statement usable again.
    const QString detail = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement_)));
    sqlite3_reset(statement_);
    throw DatabaseError(
        QStringLiteral("Falhou um comando do banco de dados (%1): %2").arg(file_->path(), detail));
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset alone keeps the old values; clearing them means a parameter not bound for the
    // next run is NULL instead of a leftover.
    sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// Columns count from 0, unlike bind positions. SQL NULL reads as 0 here, so isNull is needed to
// tell them apart.
qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. SQL NULL becomes a null QString.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(statement_, column)) : QString();
}

} // namespace r208::erp
