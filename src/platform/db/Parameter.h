#pragma once

#include "platform/db/BoundValue.h"

namespace r208::db {

// A named parameter of a statement object, with its type and current value.
class Parameter {
public:
    explicit Parameter(QString name = {});

    const QString& name() const noexcept { return name_; }
    ParamType type() const noexcept { return type_; }
    const Value& value() const noexcept { return value_; }

    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDate(double value);
    void setAsText(const QString& value);
    void setAsBlob(const QByteArray& value);
    void setValue(ParamType type, const Value& value);
    void clear();

    BoundValue bound() const { return {name_, type_, value_}; }

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    Value value_;
};

} // namespace r208::db
