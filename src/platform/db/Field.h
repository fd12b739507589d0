#pragma once

#include "platform/db/Column.h"
#include "platform/db/Value.h"

#include <QFlags>

namespace r208::db {

class ClientDataSet;

enum class ProviderFlag { InUpdate = 0x1, InWhere = 0x2, InKey = 0x4, Hidden = 0x8 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

// A field of a client data set: its column, provider flags and required flag, and the
// value of the data set's current row (or of the row being edited).
class Field {
public:
    Field(ClientDataSet* dataSet, int index, Column column);

    const QString& fieldName() const noexcept { return column_.name; }
    int index() const noexcept { return index_; }
    const Column& column() const noexcept { return column_; }
    DataType dataType() const noexcept { return column_.type; }

    ProviderFlags providerFlags() const noexcept { return providerFlags_; }
    void setProviderFlags(ProviderFlags flags) { providerFlags_ = flags; }
    bool required() const noexcept { return required_; }
    void setRequired(bool required) { required_ = required; }

    const Value& value() const;
    bool isNull() const { return value().isNull(); }
    double asFloat() const { return value().asFloat(); }
    qint64 asInteger() const { return value().asInteger(); }
    QString asText() const { return value().asText(); }
    double asDateTime() const { return value().asDateTime(); }
    QByteArray asBytes() const { return value().asBytes(); }
    // Only while the data set is in edit state.
    void setValue(const Value& value);

private:
    ClientDataSet* dataSet_;
    int index_;
    Column column_;
    ProviderFlags providerFlags_ = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    bool required_ = false;
};

} // namespace r208::db
