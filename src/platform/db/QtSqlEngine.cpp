#include "platform/db/QtSqlEngine.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/DataTypeMap.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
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

[[noreturn]] void raise(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.text().trimmed();
    }
    throw DatabaseError(text, oracleCodeOf(error));
}

Column describe(const QSqlField& field) {
    Column column;
    column.name = field.name();
    const int length = field.length();
    const int scale = field.precision();
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        column.sourceType = DataType::BCD;
        column.precision = length > 0 ? length : 38;
        column.scale = 0;
        break;
    case QMetaType::Double:
        column.sourceType = scale > 0 ? DataType::FmtBCD : DataType::BCD;
        column.precision = length > 0 ? length : 38;
        column.scale = scale > 0 ? scale : 0;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column.sourceType = DataType::DateTime;
        break;
    case QMetaType::QByteArray:
        column.sourceType = DataType::Blob;
        break;
    default:
        column.sourceType = DataType::WideString;
        column.precision = length;
        break;
    }
    column.type = DataTypeMap::deliveredType(column.sourceType, column.precision, column.scale);
    return column;
}

Value deliver(const QVariant& raw, const Column& column) {
    Value value = Value::fromVariant(raw);
    if (value.isNull()) {
        return value;
    }
    switch (column.type) {
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
        return Value::integer(value.asInteger());
    case DataType::Double:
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

QVariant bindable(const BoundValue& bound) {
    if (bound.value.isNull()) {
        return QVariant();
    }
    switch (bound.type) {
    case ParamType::Date:
        return DateTimeValue::toDateTime(bound.value.asDateTime());
    case ParamType::Float:
        return bound.value.asFloat();
    case ParamType::Integer:
        return QVariant::fromValue(bound.value.asInteger());
    case ParamType::Blob:
        return bound.value.asBytes();
    case ParamType::Text: {
        const QString text = bound.value.asText();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case ParamType::Unknown:
        break;
    }
    return bound.value.toVariant();
}

} // namespace

QtSqlEngine::QtSqlEngine(QString driverName)
    : driverName_(std::move(driverName)) {}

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
        "No Oracle driver is available: neither Qt's QOCI nor its QODBC SQL driver plugin could be loaded. "
        "Install Qt's OCI plugin built against the Oracle Instant Client, or the QODBC plugin (Debian "
        "package "
        "libqt6sql6-odbc) together with Oracle's ODBC driver, or connect to an embedded database with "
        "\"embedded:FOLDER\".");
}

void QtSqlEngine::open(const ParameterList& parameters) {
    QString driver = driverName_.isEmpty() ? availableOracleDriver() : driverName_;
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver)) {
        throw DatabaseError(driverName_.isEmpty()
                                ? missingDriverMessage()
                                : QStringLiteral("The Qt SQL driver %1 is not available").arg(driverName_));
    }
    connectionId_ = QStringLiteral("r208-qtsql-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionId_);
    db.setDatabaseName(parameters.value(QStringLiteral("Database")));
    db.setUserName(parameters.value(QStringLiteral("User_Name")));
    db.setPassword(parameters.value(QStringLiteral("Password")));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionId_);
        connectionId_.clear();
        raise(error);
    }
}

void QtSqlEngine::close() {
    if (connectionId_.isEmpty()) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connectionId_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionId_);
    connectionId_.clear();
}

namespace {

void prepareAndBind(QSqlQuery& query, const QString& statement, const BoundValues& parameters) {
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(statement)) {
        raise(query.lastError());
    }
    for (const BoundValue& bound : parameters) {
        query.bindValue(QLatin1Char(':') + bound.name, bindable(bound));
    }
    if (!query.exec()) {
        raise(query.lastError());
    }
}

} // namespace

ResultSet QtSqlEngine::select(const QString& statement, const BoundValues& parameters) {
    if (connectionId_.isEmpty()) {
        throw DatabaseError(QStringLiteral("The connection is not open"));
    }
    QSqlQuery query(QSqlDatabase::database(connectionId_, false));
    prepareAndBind(query, statement, parameters);
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i) {
        columns.push_back(describe(record.field(i)));
    }
    ResultSet result(columns);
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i) {
            result.appendCell(deliver(query.value(i), columns[static_cast<size_t>(i)]));
        }
    }
    if (query.lastError().isValid()) {
        raise(query.lastError());
    }
    return result;
}

void QtSqlEngine::execute(const QString& statement, const BoundValues& parameters) {
    if (connectionId_.isEmpty()) {
        throw DatabaseError(QStringLiteral("The connection is not open"));
    }
    QSqlQuery query(QSqlDatabase::database(connectionId_, false));
    prepareAndBind(query, statement, parameters);
}

} // namespace r208::db
