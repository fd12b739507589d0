#include "platform/db/OdbcEngine.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/OdbcDiagnostics.h"
#include "platform/db/OdbcResultReader.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/SqlParameterScanner.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <cmath>

namespace r208::db {

namespace {

// Qt's QODBC driver passes longer texts as long ones; so does this engine.
constexpr qsizetype longestShortText = 254;

const SQLWCHAR* wide(const QString& text) {
    return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}

ParamType typeOf(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Integer:
        return ParamType::Integer;
    case Value::Kind::Float:
        return ParamType::Float;
    case Value::Kind::DateTime:
        return ParamType::Date;
    case Value::Kind::Bytes:
        return ParamType::Blob;
    case Value::Kind::Null:
    case Value::Kind::Text:
        break;
    }
    return ParamType::Text;
}

// One parameter's value in the C form it is bound in; it must stay put until the statement ran.
struct ParameterBuffer {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    QString text;
    QByteArray bytes;
    double real = 0;
    SQLBIGINT integer = 0;
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN length = SQL_NULL_DATA;

    SQLPOINTER address() {
        switch (cType) {
        case SQL_C_DOUBLE:
            return &real;
        case SQL_C_SBIGINT:
            return &integer;
        case SQL_C_TYPE_TIMESTAMP:
            return &stamp;
        case SQL_C_BINARY:
            return bytes.data();
        default:
            return const_cast<ushort*>(text.utf16());
        }
    }
    SQLLEN capacity() const {
        switch (cType) {
        case SQL_C_BINARY:
            return bytes.size();
        case SQL_C_WCHAR:
            return static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR));
        default:
            return 0;
        }
    }
};

void setDate(ParameterBuffer& buffer, double value) {
    const QDateTime at = DateTimeValue::toDateTime(value);
    const QDate date = at.date();
    const QTime time = at.time();
    buffer.stamp.year = static_cast<SQLSMALLINT>(date.year());
    buffer.stamp.month = static_cast<SQLUSMALLINT>(date.month());
    buffer.stamp.day = static_cast<SQLUSMALLINT>(date.day());
    buffer.stamp.hour = static_cast<SQLUSMALLINT>(time.hour());
    buffer.stamp.minute = static_cast<SQLUSMALLINT>(time.minute());
    buffer.stamp.second = static_cast<SQLUSMALLINT>(time.second());
    buffer.stamp.fraction = static_cast<SQLUINTEGER>(time.msec()) * 1000000u;
    buffer.columnSize = time.msec() ? 23 : 19;
    buffer.digits = time.msec() ? 3 : 0;
}

// NULLs keep their parameter's type: a driver that describes parameters (Oracle's) refuses an
// untyped NULL for a date or a large object. An empty text is NULL, as Oracle stores it.
ParameterBuffer bufferFor(const BoundValue* bound) {
    ParameterBuffer buffer;
    const Value value = bound ? bound->value : Value();
    const ParamType type = bound && bound->type != ParamType::Unknown ? bound->type : typeOf(value);
    const bool null = value.isNull();
    switch (type) {
    case ParamType::Float:
        buffer.cType = SQL_C_DOUBLE;
        buffer.sqlType = SQL_DOUBLE;
        buffer.columnSize = 15;
        if (!null) {
            buffer.real = value.asFloat();
            buffer.length = 0;
        }
        break;
    case ParamType::Integer:
        buffer.cType = SQL_C_SBIGINT;
        buffer.sqlType = SQL_BIGINT;
        buffer.columnSize = 19;
        if (!null) {
            buffer.integer = value.asInteger();
            buffer.length = 0;
        }
        break;
    case ParamType::Date:
        buffer.cType = SQL_C_TYPE_TIMESTAMP;
        buffer.sqlType = SQL_TYPE_TIMESTAMP;
        buffer.columnSize = 19;
        if (!null) {
            setDate(buffer, value.asDateTime());
            buffer.length = 0;
        }
        break;
    case ParamType::Blob:
        buffer.cType = SQL_C_BINARY;
        buffer.sqlType = SQL_LONGVARBINARY;
        if (!null) {
            buffer.bytes = value.asBytes();
            buffer.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(1, buffer.bytes.size()));
            buffer.length = buffer.bytes.size();
        }
        break;
    case ParamType::Text:
    case ParamType::Unknown:
        if (!null) {
            buffer.text = value.asText();
        }
        // A text given as such follows Oracle (empty is NULL); one of no declared type goes as it is.
        if (!buffer.text.isEmpty() || (!null && bound && bound->type == ParamType::Unknown)) {
            buffer.length = static_cast<SQLLEN>(buffer.text.size() * sizeof(SQLWCHAR));
            buffer.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(1, buffer.text.size()));
            buffer.sqlType = buffer.text.size() > longestShortText ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        }
        break;
    }
    return buffer;
}

} // namespace

// One statement handle of the connection, freed with its bound parameters when it goes.
class OdbcEngine::Statement {
public:
    explicit Statement(const OdbcEngine& engine)
        : engine_(engine) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, engine.connection_, &handle_))) {
            engine.raise(SQL_HANDLE_DBC, engine.connection_);
        }
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void run(const QString& statement, const BoundValues& parameters) {
        const SqlParameterScanner::Positional rewritten = SqlParameterScanner::positional(statement);
        if (!SQL_SUCCEEDED(SQLPrepareW(handle_, const_cast<SQLWCHAR*>(wide(rewritten.text)), SQL_NTS))) {
            fail();
        }
        parameters_.clear();
        parameters_.reserve(static_cast<size_t>(rewritten.names.size()));
        for (const QString& name : rewritten.names) {
            parameters_.push_back(bufferFor(findBound(parameters, name)));
        }
        for (size_t i = 0; i < parameters_.size(); ++i) {
            ParameterBuffer& buffer = parameters_[i];
            if (!SQL_SUCCEEDED(SQLBindParameter(
                    handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, buffer.cType, buffer.sqlType,
                    buffer.columnSize, buffer.digits, buffer.address(), buffer.capacity(), &buffer.length))) {
                fail();
            }
        }
        const SQLRETURN status = SQLExecute(handle_);
        if (!SQL_SUCCEEDED(status) && status != SQL_NO_DATA) {
            fail();
        }
    }

    SQLHSTMT handle() const noexcept { return handle_; }
    [[noreturn]] void fail() const { engine_.raise(SQL_HANDLE_STMT, handle_); }

private:
    const OdbcEngine& engine_;
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    std::vector<ParameterBuffer> parameters_;
};

OdbcEngine::OdbcEngine() = default;

OdbcEngine::~OdbcEngine() {
    close();
}

QString OdbcEngine::connectionString(const QString& database, const QString& user, const QString& password) {
    QString text;
    if (database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive)) {
        text = QStringLiteral("FILEDSN=") + database;
    } else if (database.contains(QLatin1Char('='))) {
        text = database; // a data source name holds no '='
    } else {
        text = QStringLiteral("DSN=") + database;
    }
    if (!user.isEmpty()) {
        text += QStringLiteral(";UID=") + user;
    }
    if (!password.isEmpty()) {
        text += QStringLiteral(";PWD=") + password;
    }
    return text;
}

QString OdbcEngine::dataSourceLabel(const QString& database) {
    return PasswordMask::maskAttributes(database);
}

QString OdbcEngine::withoutPassword(QString message) const {
    return PasswordMask::apply(message, password_);
}

void OdbcEngine::raise(short handleType, void* handle) const {
    const OdbcDiagnostics diagnostics = OdbcDiagnostics::of(handleType, handle);
    throw DatabaseError(withoutPassword(diagnostics.text()), diagnostics.oracleCode());
}

// User name and password go into the connection string ("...;UID=x;PWD=y"), where a ';' would
// end the value and start an attribute of the caller's choosing (another database file, another
// driver). Drivers differ in honouring ODBC's braces, so such a value is refused.
void OdbcEngine::refuseUnsafeCredentials(const ParameterList& parameters) const {
    for (const char* entry : {"User_Name", "Password"}) {
        if (parameters.value(QLatin1String(entry)).contains(QLatin1Char(';'))) {
            throw DatabaseError(
                QStringLiteral("Não foi possível conectar à fonte de dados \"%1\" por ODBC: %2 contém ';', "
                               "que um texto de conexão ODBC não pode levar")
                    .arg(dataSourceLabel(parameters.value(QStringLiteral("Database"))),
                         QLatin1String(entry) == QLatin1String("Password")
                             ? QStringLiteral("a senha")
                             : QStringLiteral("o nome de usuário")));
        }
    }
}

void OdbcEngine::open(const ParameterList& parameters) {
    close();
    refuseUnsafeCredentials(parameters);
    password_ = parameters.value(QStringLiteral("Password"));
    const QString database = parameters.value(QStringLiteral("Database"));
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_))) {
        close();
        throw DatabaseError(QStringLiteral("Não foi possível iniciar o gerenciador de drivers ODBC"));
    }
    const QString text = connectionString(database, parameters.value(QStringLiteral("User_Name")), password_);
    const SQLRETURN status = SQLDriverConnectW(connection_, nullptr, const_cast<SQLWCHAR*>(wide(text)),
                                               SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(status)) {
        const OdbcDiagnostics diagnostics = OdbcDiagnostics::of(SQL_HANDLE_DBC, connection_);
        const QString message =
            withoutPassword(QStringLiteral("Não foi possível conectar à fonte de dados \"%1\" por ODBC: %2")
                                .arg(dataSourceLabel(database), diagnostics.text()));
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
        close();
        throw DatabaseError(message, diagnostics.oracleCode());
    }
}

void OdbcEngine::close() {
    if (connection_) {
        SQLDisconnect(connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
    }
    if (environment_) {
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        environment_ = nullptr;
    }
    password_.clear();
}

ResultSet OdbcEngine::select(const QString& statement, const BoundValues& parameters) {
    if (!connection_) {
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta"));
    }
    for (const bool cellByCell : {false, true}) {
        Statement running(*this);
        running.run(statement, parameters);
        try {
            OdbcResultReader reader(running.handle());
            return reader.readAll(cellByCell);
        } catch (const OdbcResultReader::TextCutOff&) {
            // The driver reported a column narrower than a value it holds: read it again whole.
        } catch (const DatabaseError& error) {
            throw DatabaseError(withoutPassword(error.message()), error.oracleCode());
        }
    }
    throw DatabaseError(QStringLiteral("Não foi possível ler todas as linhas do comando"));
}

void OdbcEngine::execute(const QString& statement, const BoundValues& parameters) {
    if (!connection_) {
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta"));
    }
    Statement running(*this);
    running.run(statement, parameters);
}

} // namespace r208::db
