#pragma once

#include "platform/db/DataType.h"

namespace r208::db {

// The connection's data-type map rules: which type a result column is delivered as,
// given the type, precision and scale that the driver reports. Bounds are inclusive and
// the rules do not overlap; a column that no rule matches keeps its driver type.
class DataTypeMap {
public:
    static DataType deliveredType(DataType source, int precision, int scale);
};

} // namespace r208::db
