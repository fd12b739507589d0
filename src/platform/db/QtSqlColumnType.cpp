#include "platform/db/QtSqlColumnType.h"

#include "platform/db/DataTypeMap.h"

namespace r208::db {

namespace {

// ODBC's SQL type codes (sql.h, sqlext.h), both the ODBC 2 and the ODBC 3 date codes.
enum OdbcSqlType {
    SqlChar = 1,
    SqlNumeric = 2,
    SqlDecimal = 3,
    SqlInteger = 4,
    SqlSmallInt = 5,
    SqlFloat = 6,
    SqlReal = 7,
    SqlDouble = 8,
    SqlDate = 9,
    SqlTimestamp = 11,
    SqlVarChar = 12,
    SqlTypeDate = 91,
    SqlTypeTimestamp = 93,
    SqlLongVarChar = -1,
    SqlBinary = -2,
    SqlVarBinary = -3,
    SqlLongVarBinary = -4,
    SqlBigInt = -5,
    SqlTinyInt = -6,
    SqlBit = -7,
    SqlWChar = -8,
    SqlWVarChar = -9,
    SqlWLongVarChar = -10,
};

// Oracle allows 38 digits; a driver that reports no precision leaves the widest.
constexpr int unknownPrecision = 38;

int precisionOf(const QSqlField& field) {
    return field.length() > 0 ? field.length() : unknownPrecision;
}

// Qt reports a scale of 0 as -1 ("not given"); a decimal column then has no fraction.
int scaleOf(const QSqlField& field) {
    return field.precision() > 0 ? field.precision() : 0;
}

} // namespace

Column QtSqlColumnType::describe(const QSqlField& field, const QString& driverName) {
    Column column;
    column.name = field.name();
    if (driverName != QLatin1String("QODBC") || !describeOdbc(field, column)) {
        describeByQtType(field, column);
    }
    column.type = DataTypeMap::deliveredType(column.sourceType, column.precision, column.scale);
    return column;
}

bool QtSqlColumnType::describeOdbc(const QSqlField& field, Column& column) {
    switch (field.typeID()) {
    case SqlNumeric:
    case SqlDecimal:
        column.precision = precisionOf(field);
        column.scale = scaleOf(field);
        column.sourceType = column.scale > 0 ? DataType::FmtBCD : DataType::BCD;
        return true;
    case SqlBit:
        column.sourceType = DataType::Boolean;
        return true;
    case SqlTinyInt:
        column.sourceType = DataType::SByte;
        return true;
    case SqlSmallInt:
        column.sourceType = DataType::Int16;
        return true;
    case SqlInteger:
        column.sourceType = DataType::Int32;
        return true;
    case SqlBigInt:
        column.sourceType = DataType::Int64;
        return true;
    case SqlFloat:
    case SqlReal:
    case SqlDouble:
        column.sourceType = DataType::Double;
        return true;
    case SqlChar:
    case SqlVarChar:
    case SqlWChar:
    case SqlWVarChar:
        column.sourceType = DataType::WideString;
        column.precision = field.length() > 0 ? field.length() : 0;
        return true;
    case SqlLongVarChar:
    case SqlWLongVarChar:
        column.sourceType = DataType::Memo;
        return true;
    case SqlBinary:
    case SqlVarBinary:
    case SqlLongVarBinary:
        column.sourceType = DataType::Blob;
        return true;
    case SqlDate:
    case SqlTypeDate:
        column.sourceType = DataType::Date;
        return true;
    case SqlTimestamp:
    case SqlTypeTimestamp:
        column.sourceType = DataType::DateTime;
        return true;
    default:
        return false;
    }
}

void QtSqlColumnType::describeByQtType(const QSqlField& field, Column& column) {
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        column.sourceType = DataType::BCD;
        column.precision = precisionOf(field);
        column.scale = 0;
        break;
    case QMetaType::Double:
        column.precision = precisionOf(field);
        column.scale = scaleOf(field);
        column.sourceType = column.scale > 0 ? DataType::FmtBCD : DataType::BCD;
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
        column.precision = field.length() > 0 ? field.length() : 0;
        break;
    }
}

} // namespace r208::db
