#include "platform/db/EmbeddedEngine.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/DataTypeMap.h"
#include "platform/db/oracle/OracleFunctions.h"
#include "platform/db/oracle/OracleTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace r208::db {

using oracle::OracleFunctions;
using oracle::OracleTranslator;
using oracle::Translation;

namespace {

const QString embeddedPrefix = QStringLiteral("embedded:");
constexpr int busyTimeoutMs = 5000;
constexpr int statementCacheLimit = 128;
constexpr int translationCacheLimit = 256;

QMutex factoryMutex;
EmbeddedCatalogFactory& catalogFactory() {
    static EmbeddedCatalogFactory factory;
    return factory;
}

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

[[noreturn]] void notOpen() {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

bool isSchemaName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    return pattern.match(name).hasMatch();
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The value SQLite stores for a bound value: dates as their storage text, and no empty text,
// since Oracle has none.
Value storable(const Value& value, ParamType type) {
    if (value.isNull()) {
        return value;
    }
    switch (type) {
    case ParamType::Date:
        return Value::text(DateTimeValue::toStorageText(value.asDateTime()));
    case ParamType::Float:
        return Value::real(value.asFloat());
    case ParamType::Integer:
        return Value::integer(value.asInteger());
    case ParamType::Blob:
        return Value::bytes(value.asBytes());
    case ParamType::Text: {
        const QString text =
            value.kind() == Value::Kind::Text ? value.asText() : OracleFunctions::oracleText(value);
        return text.isEmpty() ? Value() : Value::text(text);
    }
    case ParamType::Unknown:
        break;
    }
    if (value.kind() == Value::Kind::DateTime) {
        return Value::text(DateTimeValue::toStorageText(value.asDateTime()));
    }
    if (value.kind() == Value::Kind::Text && value.asText().isEmpty()) {
        return Value();
    }
    return value;
}

void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        sqlite3_bind_null(statement, index);
        break;
    case Value::Kind::Integer:
        sqlite3_bind_int64(statement, index, value.asInteger());
        break;
    case Value::Kind::Float:
        sqlite3_bind_double(statement, index, value.asFloat());
        break;
    case Value::Kind::Text:
    case Value::Kind::DateTime: {
        const QByteArray text = utf8(OracleFunctions::oracleText(value));
        sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Bytes: {
        const QByteArray bytes = value.asBytes();
        sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    }
}

Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return Value::text(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return Value::bytes(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
    }
    default:
        return Value();
    }
}

bool isStorageDate(const QString& text) {
    double ignored = 0;
    return text.size() == 19 && DateTimeValue::fromStorageText(text, ignored);
}

// The type Oracle's driver would report: from the declared type where SQLite knows it (also
// through sub-selects, GROUP BY and T.*), else from the values themselves.
void describeColumn(Column& column, const QString& declared, const std::vector<Value>& values) {
    static const QRegularExpression numberPattern(
        QStringLiteral("^(NUMBER|NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
    const QString type = declared.trimmed().toUpper();
    const QRegularExpressionMatch number = numberPattern.match(type);
    if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP"))) {
        column.sourceType = DataType::DateTime;
    } else if (number.hasMatch()) {
        column.precision = number.captured(2).toInt();
        column.scale = number.captured(3).toInt();
        column.sourceType = column.scale > 0 ? DataType::FmtBCD : DataType::BCD;
    } else if (type.contains(QLatin1String("CLOB"))) {
        column.sourceType = DataType::Memo;
    } else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))) {
        column.sourceType = DataType::WideString;
    } else if (type.contains(QLatin1String("BLOB"))) {
        column.sourceType = DataType::Blob;
    } else if (type.contains(QLatin1String("INT"))) {
        column.sourceType = DataType::BCD;
        column.precision = 38;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
               type.contains(QLatin1String("DOUB"))) {
        column.sourceType = DataType::Double;
    } else {
        bool any = false;
        bool allDates = true;
        bool allNumbers = true;
        bool anyFraction = false;
        bool anyBytes = false;
        for (const Value& value : values) {
            if (value.isNull()) {
                continue;
            }
            any = true;
            const Value::Kind kind = value.kind();
            anyBytes = anyBytes || kind == Value::Kind::Bytes;
            allNumbers = allNumbers && (kind == Value::Kind::Integer || kind == Value::Kind::Float);
            anyFraction = anyFraction || kind == Value::Kind::Float;
            allDates = allDates && kind == Value::Kind::Text && isStorageDate(value.asText());
        }
        if (!any) {
            column.sourceType = DataType::WideString;
        } else if (anyBytes) {
            column.sourceType = DataType::Blob;
        } else if (allNumbers) {
            column.sourceType = anyFraction ? DataType::FmtBCD : DataType::BCD;
            column.precision = 38;
            column.scale = anyFraction ? 10 : 0;
        } else if (allDates) {
            column.sourceType = DataType::DateTime;
        } else {
            column.sourceType = DataType::WideString;
        }
    }
    column.type = DataTypeMap::deliveredType(column.sourceType, column.precision, column.scale);
}

Value delivered(const Value& value, const Column& column) {
    if (value.isNull()) {
        return value;
    }
    const Value::Kind kind = value.kind();
    const bool numeric = kind == Value::Kind::Integer || kind == Value::Kind::Float;
    switch (column.type) {
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
    case DataType::BCD:
        if (kind == Value::Kind::Float &&
            value.asFloat() == static_cast<double>(static_cast<qint64>(value.asFloat()))) {
            return Value::integer(static_cast<qint64>(value.asFloat()));
        }
        return value;
    case DataType::Double:
    case DataType::FmtBCD:
        return numeric ? Value::real(value.asFloat()) : value;
    case DataType::Date:
    case DataType::DateTime:
    case DataType::DateTimeStamp: {
        double days = 0;
        if (kind == Value::Kind::Text && DateTimeValue::fromStorageText(value.asText(), days)) {
            return Value::dateTime(days);
        }
        return value;
    }
    case DataType::WideString:
    case DataType::AnsiString:
    case DataType::Memo:
        return kind == Value::Kind::Bytes ? value : Value::text(OracleFunctions::oracleText(value));
    default:
        return value;
    }
}

// Oracle's rule for DECODE: NULL matches NULL; otherwise compare in the search value's type.
bool decodeMatches(const Value& bound, const Value& literal) {
    if (bound.isNull() || literal.isNull()) {
        return bound.isNull() && literal.isNull();
    }
    if (literal.kind() == Value::Kind::Text) {
        return OracleFunctions::oracleText(bound) == literal.asText();
    }
    bool ok = true;
    double number = 0;
    if (bound.kind() == Value::Kind::Text) {
        number = bound.asText().trimmed().toDouble(&ok);
    } else if (bound.kind() == Value::Kind::Integer || bound.kind() == Value::Kind::Float) {
        number = bound.asFloat();
    } else {
        ok = false;
    }
    return ok && number == literal.asFloat();
}

QString sessionSetJson(const std::vector<Value>& members) {
    QJsonArray array;
    for (const Value& member : members) {
        switch (member.kind()) {
        case Value::Kind::Integer:
            array.append(member.asInteger());
            break;
        case Value::Kind::Float:
            array.append(member.asFloat());
            break;
        case Value::Kind::Null:
            array.append(QJsonValue());
            break;
        default:
            array.append(OracleFunctions::oracleText(member));
            break;
        }
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

struct EmbeddedEngine::Impl {
    enum class Denial { None, Gate, Write };

    struct RoutineBinding {
        const EmbeddedCatalog::Routine* routine = nullptr;
        Impl* impl = nullptr;
    };

    OpenMode mode = OpenMode::Module;
    std::shared_ptr<const EmbeddedCatalog> catalog = std::make_shared<EmbeddedCatalog>();
    sqlite3* db = nullptr;
    QString folder;
    EmbeddedSession session;
    QHash<QString, std::shared_ptr<const Translation>> translations;
    QHash<QString, sqlite3_stmt*> statements;
    std::vector<std::unique_ptr<RoutineBinding>> routineBindings;
    bool privileged = false;
    Denial denial = Denial::None;
    QString deniedObject;

    ~Impl() { closeDatabase(); }

    void closeDatabase() {
        clearStatements();
        translations.clear();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }

    void clearStatements() {
        for (sqlite3_stmt* statement : std::as_const(statements)) {
            sqlite3_finalize(statement);
        }
        statements.clear();
    }

    sqlite3* requireDb() const {
        if (!db) {
            notOpen();
        }
        return db;
    }

    [[noreturn]] void raise(const QString& sqliteMessage) {
        const Denial what = denial;
        denial = Denial::None;
        if (what == Denial::Gate) {
            fail(942, QStringLiteral("table or view does not exist (%1)").arg(deniedObject));
        }
        if (what == Denial::Write) {
            fail(1031, QStringLiteral("insufficient privileges: this connection is read-only (%1)")
                           .arg(sqliteMessage));
        }
        static const QRegularExpression oracle(QStringLiteral("^ORA-(\\d{5})"));
        const QRegularExpressionMatch own = oracle.match(sqliteMessage);
        if (own.hasMatch()) {
            throw DatabaseError(sqliteMessage, own.captured(1).toInt());
        }
        static const QRegularExpression missing(QStringLiteral("^no such (table|column|function): (.*)$"));
        const QRegularExpressionMatch found = missing.match(sqliteMessage);
        if (found.hasMatch()) {
            if (found.captured(1) == QLatin1String("table")) {
                fail(942, QStringLiteral("table or view does not exist (%1)").arg(sqliteMessage));
            }
            fail(904,
                 QStringLiteral("\"%1\": invalid identifier (%2)").arg(found.captured(2), sqliteMessage));
        }
        if (sqliteMessage.contains(QLatin1String("readonly database"))) {
            fail(1031, QStringLiteral("insufficient privileges: this connection is read-only (%1)")
                           .arg(sqliteMessage));
        }
        if (sqliteMessage.contains(QLatin1String("syntax error")) ||
            sqliteMessage.contains(QLatin1String("incomplete input"))) {
            fail(900, QStringLiteral("invalid SQL statement (%1)").arg(sqliteMessage));
        }
        throw DatabaseError(QStringLiteral("Embedded database error: %1").arg(sqliteMessage));
    }

    [[noreturn]] void raiseFromDb() { raise(QString::fromUtf8(sqlite3_errmsg(db))); }

    static int authorize(void* data, int action, const char* first, const char*, const char* database,
                         const char*) {
        auto* self = static_cast<Impl*>(data);
        if (self->privileged || self->mode == OpenMode::Administrative) {
            return SQLITE_OK;
        }
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_TRANSACTION:
            return SQLITE_OK;
        case SQLITE_READ: {
            const QString schema = QString::fromUtf8(database ? database : "");
            if (schema == QLatin1String("main") || schema == QLatin1String("temp") || schema.isEmpty()) {
                return SQLITE_OK;
            }
            const QString table = QString::fromUtf8(first ? first : "");
            if (self->catalog->mayRead(self->session.enabledRoles(), schema, table)) {
                return SQLITE_OK;
            }
            self->denial = Denial::Gate;
            self->deniedObject = schema + QLatin1Char('.') + table;
            return SQLITE_DENY;
        }
        default:
            break;
        }
        self->denial = Denial::Write;
        return SQLITE_DENY;
    }

    static void callRoutine(sqlite3_context* context, int argc, sqlite3_value** argv) {
        const auto* binding = static_cast<const RoutineBinding*>(sqlite3_user_data(context));
        try {
            std::vector<Value> args;
            args.reserve(static_cast<size_t>(argc));
            for (int i = 0; i < argc; ++i) {
                args.push_back(OracleFunctions::fromSqlite(argv[i]));
            }
            OracleFunctions::setResult(context, binding->routine->function(binding->impl->session, args));
        } catch (const std::exception& error) {
            sqlite3_result_error(context, error.what(), -1);
        } catch (...) {
            sqlite3_result_error(context, "ORA-06510: unhandled exception in a routine", -1);
        }
    }

    void registerRoutines() {
        for (const EmbeddedCatalog::Routine& routine : catalog->routines()) {
            if (routine.kind != EmbeddedCatalog::RoutineKind::Function) {
                continue;
            }
            auto binding = std::make_unique<RoutineBinding>();
            binding->routine = &routine;
            binding->impl = this;
            int flags = SQLITE_UTF8;
            if (routine.determinism == EmbeddedCatalog::Determinism::Deterministic) {
                flags |= SQLITE_DETERMINISTIC;
            }
            const QByteArray name = QStringLiteral("r208_routine_%1").arg(routine.index).toUtf8();
            sqlite3_create_function_v2(db, name.constData(), routine.argumentCount, flags, binding.get(),
                                       &callRoutine, nullptr, nullptr, nullptr);
            routineBindings.push_back(std::move(binding));
        }
    }

    void execNative(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "unknown error");
            sqlite3_free(message);
            raise(text);
        }
    }

    void attach(const QFileInfo& file) {
        const QString schema = file.completeBaseName().toUpper();
        if (!isSchemaName(schema)) {
            throw DatabaseError(QStringLiteral("The embedded database file \"%1\" has no valid schema name")
                                    .arg(file.absoluteFilePath()));
        }
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(mode == OpenMode::Administrative ? QStringLiteral("mode=rw")
                                                      : QStringLiteral("mode=ro"));
        const QByteArray uriText = uri.toString(QUrl::FullyEncoded).toUtf8();
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoted(schema)).toUtf8();
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, uriText.constData(), static_cast<int>(uriText.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            // Reading the schema proves the file is a database and that it is not locked.
            const QByteArray check =
                QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoted(schema)).toUtf8();
            rc = sqlite3_exec(db, check.constData(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            throw DatabaseError(QStringLiteral("Cannot open the embedded database file \"%1\": %2")
                                    .arg(file.absoluteFilePath(), QString::fromUtf8(sqlite3_errmsg(db))));
        }
        if (mode == OpenMode::Administrative) {
            keepWalFiles(schema);
        }
    }

    // Module connections open read-only; the -wal and -shm files must then already exist or be
    // creatable, so the administrator's connection leaves them in place when it closes.
    void keepWalFiles(const QString& schema) {
        int persist = 1;
        sqlite3_file_control(db, utf8(schema).constData(), SQLITE_FCNTL_PERSIST_WAL, &persist);
    }

    std::vector<EmbeddedSession::Row> privilegedRows(const QString& sql, const std::vector<Value>& args) {
        sqlite3_stmt* statement = nullptr;
        struct Privileged {
            bool& flag;
            explicit Privileged(bool& f)
                : flag(f) {
                flag = true;
            }
            ~Privileged() { flag = false; }
        } scope(privileged);
        const int rc = sqlite3_prepare_v2(requireDb(), utf8(sql).constData(), -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            raiseFromDb();
        }
        for (size_t i = 0; i < args.size(); ++i) {
            bindValue(statement, static_cast<int>(i) + 1, storable(args[i], ParamType::Unknown));
        }
        std::vector<EmbeddedSession::Row> rows;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            EmbeddedSession::Row row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                row.push_back(columnValue(statement, c));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) {
            raiseFromDb();
        }
        return rows;
    }

    std::shared_ptr<const Translation> translation(const QString& text) {
        if (OracleTranslator::carriesSecret(text)) {
            return std::make_shared<const Translation>(OracleTranslator::translate(text, *catalog));
        }
        const auto found = translations.constFind(text);
        if (found != translations.constEnd()) {
            return found.value();
        }
        auto translated = std::make_shared<const Translation>(OracleTranslator::translate(text, *catalog));
        if (translations.size() >= translationCacheLimit) {
            translations.clear();
        }
        translations.insert(text, translated);
        return translated;
    }

    sqlite3_stmt* prepared(const QString& sqliteText) {
        const auto found = statements.constFind(sqliteText);
        if (found != statements.constEnd()) {
            return found.value();
        }
        sqlite3_stmt* statement = nullptr;
        denial = Denial::None;
        if (sqlite3_prepare_v3(requireDb(), utf8(sqliteText).constData(), -1, SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            raiseFromDb();
        }
        if (!statement) {
            fail(900, QStringLiteral("invalid SQL statement (the statement is empty)"));
        }
        if (statements.size() >= statementCacheLimit) {
            clearStatements();
        }
        statements.insert(sqliteText, statement);
        return statement;
    }

    std::vector<Value> slotValues(const Translation& translation, const BoundValues& parameters) {
        QHash<QString, const BoundValue*> byName;
        for (const BoundValue& bound : parameters) {
            byName.insert(bound.name.toUpper(), &bound);
        }
        std::vector<Value> values;
        values.reserve(translation.bindings.size());
        const QString now = DateTimeValue::toStorageText(DateTimeValue::now());
        for (const Translation::Slot& slot : translation.bindings) {
            switch (slot.kind) {
            case Translation::Slot::Kind::Bind: {
                const BoundValue* bound = byName.value(slot.name);
                if (!bound) {
                    fail(1008, QStringLiteral("not all variables bound (:%1)").arg(slot.name));
                }
                values.push_back(storable(bound->value, bound->type));
                break;
            }
            case Translation::Slot::Kind::SessionValue:
                values.push_back(storable(session.value(slot.name), ParamType::Unknown));
                break;
            case Translation::Slot::Kind::SessionSet:
                values.push_back(Value::text(sessionSetJson(session.set(slot.name))));
                break;
            case Translation::Slot::Kind::SysDate:
                values.push_back(Value::text(now));
                break;
            }
        }
        return values;
    }

    // Runs a translated query; rows are collected when a result is wanted.
    ResultSet run(const Translation& translation, const BoundValues& parameters, bool wantRows) {
        const std::vector<Value> values = slotValues(translation, parameters);
        std::vector<bool> matching;
        for (const Translation::Switch& choice : translation.switches) {
            matching.push_back(decodeMatches(values[static_cast<size_t>(choice.slot)], choice.literal));
        }
        sqlite3_stmt* statement =
            prepared(translation.switches.empty() ? translation.text : translation.resolvedText(matching));
        return runPrepared(statement, values, wantRows);
    }

    ResultSet runPrepared(sqlite3_stmt* statement, const std::vector<Value>& values, bool wantRows) {
        struct Reset {
            sqlite3_stmt* statement;
            ~Reset() {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{statement};
        const int parameterCount = sqlite3_bind_parameter_count(statement);
        for (int i = 0; i < parameterCount && i < static_cast<int>(values.size()); ++i) {
            bindValue(statement, i + 1, values[static_cast<size_t>(i)]);
        }
        const int columnCount = sqlite3_column_count(statement);
        std::vector<std::vector<Value>> columns(static_cast<size_t>(columnCount));
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            if (!wantRows) {
                continue;
            }
            for (int c = 0; c < columnCount; ++c) {
                columns[static_cast<size_t>(c)].push_back(columnValue(statement, c));
            }
        }
        if (step != SQLITE_DONE) {
            raiseFromDb();
        }
        if (!wantRows) {
            return ResultSet();
        }
        return resultOf(statement, columns);
    }

    static ResultSet resultOf(sqlite3_stmt* statement, const std::vector<std::vector<Value>>& columns) {
        std::vector<Column> described;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            Column column;
            column.name = QString::fromUtf8(sqlite3_column_name(statement, c));
            const char* declared = sqlite3_column_decltype(statement, c);
            describeColumn(column, QString::fromUtf8(declared ? declared : ""),
                           columns[static_cast<size_t>(c)]);
            described.push_back(column);
        }
        ResultSet result(described);
        const size_t rows = columns.empty() ? 0 : columns.front().size();
        result.reserveRows(static_cast<int>(rows));
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < columns.size(); ++c) {
                result.appendCell(delivered(columns[c][r], described[c]));
            }
        }
        return result;
    }

    void callProcedure(const Translation& translation, const BoundValues& parameters) {
        std::vector<Value> args;
        if (!translation.argumentsQuery.isEmpty()) {
            const std::vector<Value> values = slotValues(translation, parameters);
            sqlite3_stmt* statement = prepared(translation.argumentsQuery);
            struct Reset {
                sqlite3_stmt* statement;
                ~Reset() { sqlite3_reset(statement); }
            } reset{statement};
            for (size_t i = 0; i < values.size(); ++i) {
                bindValue(statement, static_cast<int>(i) + 1, values[i]);
            }
            if (sqlite3_step(statement) != SQLITE_ROW) {
                raiseFromDb();
            }
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                args.push_back(columnValue(statement, c));
            }
        }
        try {
            translation.procedure->procedure(session, args);
        } catch (const Error&) {
            throw;
        } catch (const std::exception& error) {
            throw DatabaseError(QStringLiteral("ORA-06510: %1: %2")
                                    .arg(translation.procedure->name, QString::fromUtf8(error.what())),
                                6510);
        }
    }

    void setRole(const Translation& translation) {
        QSet<QString> roles;
        if (!translation.role.isEmpty()) {
            if (!catalog->roleCheck()) {
                throw EmbeddedCatalog::roleNotGrantedError(translation.role);
            }
            catalog->roleCheck()(session, translation.role, translation.password);
            roles.insert(translation.role);
        }
        session.setEnabledRoles(roles);
        // Statements were authorised for the roles they were prepared under.
        clearStatements();
    }

    ResultSet perform(const QString& text, const BoundValues& parameters, bool wantRows) {
        requireDb();
        const std::shared_ptr<const Translation> translated = translation(text);
        switch (translated->kind) {
        case Translation::Kind::Query:
        case Translation::Kind::Other:
            return run(*translated, parameters, wantRows);
        case Translation::Kind::Block:
            callProcedure(*translated, parameters);
            return ResultSet();
        case Translation::Kind::SetRole:
            setRole(*translated);
            return ResultSet();
        }
        return ResultSet();
    }

    sqlite3_stmt* prepareNative(const QString& text, const BoundValues& parameters) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(requireDb(), utf8(text).constData(), -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            raiseFromDb();
        }
        QHash<QString, const BoundValue*> byName;
        for (const BoundValue& bound : parameters) {
            byName.insert(bound.name.toUpper(), &bound);
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
            const char* name = sqlite3_bind_parameter_name(statement, i);
            const QString key = name ? QString::fromUtf8(name + 1).toUpper() : QString::number(i);
            const BoundValue* bound = byName.value(key);
            if (!bound) {
                sqlite3_finalize(statement);
                fail(1008, QStringLiteral("not all variables bound (%1)").arg(key));
            }
            bindValue(statement, i, storable(bound->value, bound->type));
        }
        return statement;
    }
};

EmbeddedEngine::EmbeddedEngine(OpenMode mode)
    : impl_(std::make_unique<Impl>()) {
    impl_->mode = mode;
}

EmbeddedEngine::~EmbeddedEngine() = default;

void EmbeddedEngine::setCatalogFactory(EmbeddedCatalogFactory factory) {
    QMutexLocker lock(&factoryMutex);
    catalogFactory() = std::move(factory);
}

void EmbeddedEngine::open(const ParameterList& parameters) {
    close();
    QString database = parameters.value(QStringLiteral("Database")).trimmed();
    if (database.startsWith(embeddedPrefix, Qt::CaseInsensitive)) {
        database = database.mid(embeddedPrefix.size());
    }
    if (database.isEmpty()) {
        throw DatabaseError(QStringLiteral("No embedded database folder given (Database=embedded:FOLDER)"));
    }
    const QFileInfo folder(database);
    if (!folder.exists()) {
        throw DatabaseError(
            QStringLiteral("The embedded database folder \"%1\" does not exist").arg(database));
    }
    if (!folder.isDir()) {
        throw DatabaseError(
            QStringLiteral("\"%1\" is not a folder of embedded database files").arg(database));
    }
    Impl& impl = *impl_;
    impl.folder = folder.absoluteFilePath();
    {
        QMutexLocker lock(&factoryMutex);
        std::shared_ptr<const EmbeddedCatalog> chosen =
            catalogFactory() ? catalogFactory()(impl.folder) : nullptr;
        impl.catalog = chosen ? chosen : std::make_shared<const EmbeddedCatalog>();
    }
    try {
        if (sqlite3_open_v2(":memory:", &impl.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK) {
            throw DatabaseError(QStringLiteral("Cannot start the embedded database: %1")
                                    .arg(QString::fromUtf8(sqlite3_errmsg(impl.db))));
        }
        sqlite3_busy_timeout(impl.db, busyTimeoutMs);
        sqlite3_extended_result_codes(impl.db, 0);
        // A double-quoted name that names nothing must be an error, never a text literal.
        sqlite3_db_config(impl.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(impl.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // json_each, behind the catalog's {set:NAME}, registers itself in the schema on first
        // use; that must happen before the gate forbids every schema change.
        impl.execNative("CREATE TABLE main.DUAL (DUMMY VARCHAR2(1)); INSERT INTO main.DUAL VALUES ('X');"
                        "SELECT value FROM json_each('[]');");
        oracle::OracleFunctions::install(impl.db);
        impl.registerRoutines();
        const QFileInfoList files =
            QDir(impl.folder)
                .entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            impl.attach(file);
        }
        impl.session = EmbeddedSession([&impl](const QString& sql, const std::vector<Value>& args) {
            return impl.privilegedRows(sql, args);
        });
        sqlite3_set_authorizer(impl.db, &Impl::authorize, &impl);
        if (impl.mode == OpenMode::Module) {
            const QString user = parameters.value(QStringLiteral("User_Name"));
            impl.session.setUser(user);
            const auto& check = impl.catalog->logonCheck();
            if (check && !check(impl.session, user, parameters.value(QStringLiteral("Password")))) {
                fail(1017, QStringLiteral("invalid username/password; logon denied"));
            }
        }
    } catch (...) {
        impl.closeDatabase();
        throw;
    }
}

void EmbeddedEngine::close() {
    impl_->closeDatabase();
    impl_->session = EmbeddedSession();
    impl_->routineBindings.clear();
}

bool EmbeddedEngine::isOpen() const noexcept {
    return impl_->db != nullptr;
}

EmbeddedEngine::OpenMode EmbeddedEngine::mode() const noexcept {
    return impl_->mode;
}

EmbeddedSession& EmbeddedEngine::session() {
    return impl_->session;
}

const EmbeddedCatalog& EmbeddedEngine::catalog() const {
    return *impl_->catalog;
}

ResultSet EmbeddedEngine::select(const QString& statement, const BoundValues& parameters) {
    return impl_->perform(statement, parameters, true);
}

void EmbeddedEngine::execute(const QString& statement, const BoundValues& parameters) {
    impl_->perform(statement, parameters, false);
}

namespace {

void requireAdministrative(EmbeddedEngine::OpenMode mode) {
    if (mode != EmbeddedEngine::OpenMode::Administrative) {
        fail(1031, QStringLiteral("insufficient privileges: only an administrative connection may do this"));
    }
}

} // namespace

void EmbeddedEngine::createSchema(const QString& name) {
    requireAdministrative(impl_->mode);
    impl_->requireDb();
    if (!isSchemaName(name)) {
        throw DatabaseError(QStringLiteral("\"%1\" is not a valid schema name").arg(name));
    }
    const QFileInfo file(QDir(impl_->folder).filePath(name.toUpper() + QStringLiteral(".sqlite")));
    if (file.exists()) {
        throw DatabaseError(
            QStringLiteral("The schema file \"%1\" already exists").arg(file.absoluteFilePath()));
    }
    sqlite3* created = nullptr;
    const QByteArray path = utf8(file.absoluteFilePath());
    int rc = sqlite3_open_v2(path.constData(), &created, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(created, "PRAGMA journal_mode=WAL; PRAGMA user_version=1;", nullptr, nullptr,
                          nullptr);
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(created));
    sqlite3_close_v2(created);
    if (rc != SQLITE_OK) {
        QFile::remove(file.absoluteFilePath());
        throw DatabaseError(
            QStringLiteral("Cannot create the schema file \"%1\": %2").arg(file.absoluteFilePath(), message));
    }
    impl_->attach(file);
}

ResultSet EmbeddedEngine::selectNative(const QString& sqliteText, const BoundValues& parameters) {
    requireAdministrative(impl_->mode);
    sqlite3_stmt* statement = impl_->prepareNative(sqliteText, parameters);
    const int columnCount = sqlite3_column_count(statement);
    std::vector<std::vector<Value>> columns(static_cast<size_t>(columnCount));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columnCount; ++c) {
            columns[static_cast<size_t>(c)].push_back(columnValue(statement, c));
        }
    }
    if (step != SQLITE_DONE) {
        sqlite3_finalize(statement);
        impl_->raiseFromDb();
    }
    ResultSet result = Impl::resultOf(statement, columns);
    sqlite3_finalize(statement);
    return result;
}

void EmbeddedEngine::executeNative(const QString& sqliteText, const BoundValues& parameters) {
    requireAdministrative(impl_->mode);
    if (parameters.empty()) {
        impl_->requireDb();
        impl_->execNative(utf8(sqliteText).constData());
        return;
    }
    sqlite3_stmt* statement = impl_->prepareNative(sqliteText, parameters);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) {
        impl_->raiseFromDb();
    }
}

QString EmbeddedEngine::translate(const QString& oracleText, const EmbeddedCatalog& catalog) {
    const Translation translation = OracleTranslator::translate(oracleText, catalog);
    if (translation.kind == Translation::Kind::Block) {
        return translation.argumentsQuery.isEmpty()
                   ? translation.text
                   : translation.text + QStringLiteral(" WITH ") + translation.argumentsQuery;
    }
    if (translation.kind == Translation::Kind::SetRole) {
        return translation.role.isEmpty()
                   ? QStringLiteral("SET ROLE NONE")
                   : QStringLiteral("SET ROLE %1 IDENTIFIED BY ********").arg(translation.role);
    }
    return translation.resolvedText(std::vector<bool>(translation.switches.size(), false));
}

} // namespace r208::db
