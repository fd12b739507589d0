#include "platform/db/QtSqlEngine.h"

#include "platform/core/Abort.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/OdbcEngine.h"
#include "platform/db/PasswordMask.h"
#include "platform/db/QtSqlColumnType.h"
#include "platform/db/SqlParameterScanner.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace r208::db {

namespace {

QAtomicInt connectionCounter;

int oracleCodeOf(const QSqlError& error) {
    static const QRegularExpression pattern(QStringLiteral("ORA-(\\d{5})"));
    const QRegularExpressionMatch match = pattern.match(error.text());
    if (match.hasMatch()) {
        return match.captured(1).toInt();
    }
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    return ok && error.driverText().contains(QStringLiteral("OCI")) ? native : 0;
}

QString driverMessage(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// The data source as a message may name it: a connection string loses its password attributes.
QString dataSourceLabel(const QString& database) {
    return PasswordMask::maskAttributes(database);
}

Value deliver(const QVariant& raw, const Column& column) {
    Value value = Value::fromVariant(raw);
    if (value.isNull()) {
        return value;
    }
    switch (column.type) {
    case DataType::Boolean:
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
        return Value::integer(value.asInteger());
    case DataType::Double:
    case DataType::FmtBCD:
        return Value::real(value.asFloat());
    case DataType::DateTimeStamp:
    case DataType::DateTime:
    case DataType::Date:
        return Value::dateTime(value.asDateTime());
    case DataType::BCD:
        return value.kind() == Value::Kind::Float && value.asFloat() == static_cast<double>(value.asInteger())
                   ? Value::integer(value.asInteger())
                   : value;
    default:
        return value;
    }
}

template <typename T> QVariant typedNull() {
    return QVariant(QMetaType::fromType<T>());
}

// NULLs keep their parameter's type: a driver that describes parameters (Oracle's) refuses an
// untyped NULL for a date or a large object.
QVariant bindable(const BoundValue& bound) {
    const bool null = bound.value.isNull();
    switch (bound.type) {
    case ParamType::Date:
        return null ? typedNull<QDateTime>() : QVariant(DateTimeValue::toDateTime(bound.value.asDateTime()));
    case ParamType::Float:
        return null ? typedNull<double>() : QVariant(bound.value.asFloat());
    case ParamType::Integer:
        return null ? typedNull<qlonglong>() : QVariant::fromValue(bound.value.asInteger());
    case ParamType::Blob:
        return null ? typedNull<QByteArray>() : QVariant(bound.value.asBytes());
    case ParamType::Text: {
        // Oracle stores an empty text as NULL.
        const QString text = null ? QString() : bound.value.asText();
        return text.isEmpty() ? typedNull<QString>() : QVariant(text);
    }
    case ParamType::Unknown:
        break;
    }
    return null ? QVariant() : bound.value.toVariant();
}

QVariant valueFor(const BoundValues& parameters, const QString& name) {
    const BoundValue* bound = findBound(parameters, name);
    return bound ? bindable(*bound) : QVariant();
}

} // namespace

QtSqlEngine::QtSqlEngine(QString driverName, OdbcPath odbcPath)
    : driverName_(std::move(driverName))
    , odbcPath_(odbcPath) {}

QtSqlEngine::~QtSqlEngine() {
    close();
}

QString QtSqlEngine::availableOracleDriver() {
    for (const QString& driver : {QStringLiteral("QOCI"), QStringLiteral("QODBC")}) {
        if (QSqlDatabase::isDriverAvailable(driver)) {
            return driver;
        }
    }
    return {};
}

QString QtSqlEngine::missingDriverMessage() {
    return QStringLiteral(
        "Nenhum driver Oracle está disponível: não foi possível carregar o plugin QOCI nem o QODBC do Qt. "
        "Instale o plugin OCI do Qt compilado com o Oracle Instant Client, ou o plugin QODBC (pacote "
        "Debian libqt6sql6-odbc) com o driver ODBC da Oracle, ou conecte a um banco de dados embutido com "
        "\"embedded:PASTA\".");
}

QString QtSqlEngine::withoutPassword(QString message) const {
    return PasswordMask::apply(message, password_);
}

void QtSqlEngine::raise(const QSqlError& error) const {
    throw DatabaseError(withoutPassword(driverMessage(error)), oracleCodeOf(error));
}

// Qt hands user name and password to ODBC inside a connection string ("...;UID=x;PWD=y"), where
// a ';' would end the value and start an attribute of the caller's choosing (another database
// file, another driver). Drivers differ in honouring ODBC's braces, so such a value is refused.
void QtSqlEngine::refuseUnsafeCredentials(const QString& driver, const ParameterList& parameters) const {
    if (driver != QLatin1String("QODBC")) {
        return;
    }
    for (const char* entry : {"User_Name", "Password"}) {
        if (parameters.value(QLatin1String(entry)).contains(QLatin1Char(';'))) {
            throw DatabaseError(
                QStringLiteral("Não foi possível conectar à fonte de dados \"%1\" pelo QODBC: %2 contém ';', "
                               "que um texto de conexão ODBC não pode levar")
                    .arg(dataSourceLabel(parameters.value(QStringLiteral("Database"))),
                         QLatin1String(entry) == QLatin1String("Password")
                             ? QStringLiteral("a senha")
                             : QStringLiteral("o nome de usuário")));
        }
    }
}

QString QtSqlEngine::connectOptions(const QString& driverName) {
    if (driverName == QLatin1String("QOCI")) {
        return QStringLiteral("OCI_ATTR_PREFETCH_ROWS=%1").arg(ociPrefetchRows);
    }
    return {};
}

void QtSqlEngine::open(const ParameterList& parameters) {
    close();
    const QString driver = driverName_.isEmpty() ? availableOracleDriver() : driverName_;
    if (driver == QLatin1String("QODBC") && odbcPath_ == OdbcPath::OwnEngine) {
        auto odbc = std::make_unique<OdbcEngine>();
        odbc->open(parameters);
        odbc_ = std::move(odbc);
        driverInUse_ = driver;
        return;
    }
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver)) {
        throw DatabaseError(
            driverName_.isEmpty()
                ? missingDriverMessage()
                : QStringLiteral("O driver SQL do Qt %1 não está disponível").arg(driverName_));
    }
    password_ = parameters.value(QStringLiteral("Password"));
    refuseUnsafeCredentials(driver, parameters);
    const QString database = parameters.value(QStringLiteral("Database"));
    connectionId_ = QStringLiteral("r208-qtsql-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionId_);
    db.setDatabaseName(database);
    db.setUserName(parameters.value(QStringLiteral("User_Name")));
    db.setPassword(password_);
    db.setConnectOptions(connectOptions(driver));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionId_);
        connectionId_.clear();
        throw DatabaseError(
            withoutPassword(QStringLiteral("Não foi possível conectar à fonte de dados \"%1\" pelo %2: %3")
                                .arg(dataSourceLabel(database), driver, driverMessage(error))),
            oracleCodeOf(error));
    }
    driverInUse_ = driver;
    positionalOnly_ = !db.driver()->hasFeature(QSqlDriver::NamedPlaceholders);
}

void QtSqlEngine::close() {
    if (odbc_) {
        std::unique_ptr<OdbcEngine> odbc = std::move(odbc_);
        odbc->close();
    }
    if (connectionId_.isEmpty()) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connectionId_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionId_);
    connectionId_.clear();
    password_.clear();
}

void QtSqlEngine::prepareAndRun(QSqlQuery& query, const QString& statement,
                                const BoundValues& parameters) const {
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (positionalOnly_) {
        const SqlParameterScanner::Positional rewritten = SqlParameterScanner::positional(statement);
        if (!query.prepare(rewritten.text)) {
            raise(query.lastError());
        }
        for (qsizetype i = 0; i < rewritten.names.size(); ++i) {
            query.bindValue(static_cast<int>(i), valueFor(parameters, rewritten.names.at(i)));
        }
    } else {
        if (!query.prepare(statement)) {
            raise(query.lastError());
        }
        // Each spelling the text uses gets the value: Oracle matches bind names without case.
        QStringList spellings;
        for (const SqlParameterScanner::Occurrence& occurrence :
             SqlParameterScanner::occurrences(statement)) {
            if (!spellings.contains(occurrence.name)) {
                spellings.append(occurrence.name);
                query.bindValue(QLatin1Char(':') + occurrence.name, valueFor(parameters, occurrence.name));
            }
        }
    }
    if (!query.exec()) {
        raise(query.lastError());
    }
}

QSqlDatabase QtSqlEngine::requireDatabase() const {
    if (connectionId_.isEmpty()) {
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta"));
    }
    return QSqlDatabase::database(connectionId_, false);
}

ResultSet QtSqlEngine::select(const QString& statement, const BoundValues& parameters) {
    if (odbc_) {
        return odbc_->select(statement, parameters);
    }
    QSqlQuery query(requireDatabase());
    prepareAndRun(query, statement, parameters);
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i) {
        columns.push_back(QtSqlColumnType::describe(record.field(i), driverInUse_));
    }
    ResultSet result(columns);
    qint64 rowsRead = 0;
    const auto goOn = [this, &rowsRead] {
        if (progress_ && !progress_(rowsRead)) {
            throw Abort();
        }
    };
    goOn();
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i) {
            result.appendCell(deliver(query.value(i), columns[static_cast<size_t>(i)]));
        }
        ++rowsRead;
        goOn();
    }
    if (query.lastError().isValid()) {
        raise(query.lastError());
    }
    return result;
}

void QtSqlEngine::execute(const QString& statement, const BoundValues& parameters) {
    if (odbc_) {
        odbc_->execute(statement, parameters);
        return;
    }
    QSqlQuery query(requireDatabase());
    prepareAndRun(query, statement, parameters);
}

} // namespace r208::db
