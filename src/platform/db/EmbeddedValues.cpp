#include "platform/db/EmbeddedValues.h"

#include "platform/core/DateTimeValue.h"
#include "platform/db/oracle/OracleDecimal.h"
#include "platform/db/oracle/OracleFunctions.h"

#include <sqlite3.h>

namespace r208::db {

using oracle::OracleFunctions;
using oracle::SqlType;

Value EmbeddedValues::storable(const Value& value, ParamType type) {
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

void EmbeddedValues::bind(sqlite3_stmt* statement, int index, const Value& value) {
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
        const QByteArray text = OracleFunctions::oracleText(value).toUtf8();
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

Value EmbeddedValues::column(sqlite3_stmt* statement, int column) {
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
        const int size = sqlite3_column_bytes(statement, column);
        // A NUMBER longer than a double comes as its exact digits: text reads them, a number
        // reads the nearest double.
        if (const auto number = oracle::OracleDecimal::decoded(bytes, size)) {
            return Value::text(number->plainText());
        }
        return Value::bytes(QByteArray(bytes, size));
    }
    default:
        return Value();
    }
}

SqlType EmbeddedValues::sqlTypeOf(const BoundValue& bound) {
    switch (bound.type) {
    case ParamType::Date:
        return SqlType::Date;
    case ParamType::Float:
    case ParamType::Integer:
        return SqlType::Number;
    case ParamType::Text:
        return SqlType::Text;
    case ParamType::Blob:
        return SqlType::Unknown;
    case ParamType::Unknown:
        break;
    }
    switch (bound.value.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Float:
        return SqlType::Number;
    case Value::Kind::Text:
        return SqlType::Text;
    case Value::Kind::DateTime:
        return SqlType::Date;
    default:
        return SqlType::Unknown;
    }
}

} // namespace r208::db
