#include "platform/db/Parameter.h"

namespace r208::db {

Parameter::Parameter(QString name)
    : name_(std::move(name)) {}

void Parameter::setAsFloat(double value) {
    setValue(ParamType::Float, Value::real(value));
}
void Parameter::setAsInteger(qint64 value) {
    setValue(ParamType::Integer, Value::integer(value));
}
void Parameter::setAsDate(double value) {
    setValue(ParamType::Date, Value::dateTime(value));
}
void Parameter::setAsText(const QString& value) {
    setValue(ParamType::Text, Value::text(value));
}
void Parameter::setAsBlob(const QByteArray& value) {
    setValue(ParamType::Blob, Value::bytes(value));
}

void Parameter::setValue(ParamType type, const Value& value) {
    type_ = type;
    value_ = value;
}

void Parameter::clear() {
    value_ = Value();
}

} // namespace r208::db
