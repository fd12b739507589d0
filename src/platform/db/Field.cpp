#include "platform/db/Field.h"

#include "platform/db/ClientDataSet.h"

namespace r208::db {

Field::Field(ClientDataSet* dataSet, int index, Column column)
    : dataSet_(dataSet)
    , index_(index)
    , column_(std::move(column)) {}

const Value& Field::value() const {
    return dataSet_->currentValue(index_);
}

void Field::setValue(const Value& value) {
    dataSet_->setEditValue(index_, value);
}

} // namespace r208::db
