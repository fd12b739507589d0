#pragma once

#include "platform/db/DataType.h"

#include <QString>

namespace r208::db {

// A result column: its name as the database returns it, the driver's type with precision
// and scale, and the type it is delivered as after the data-type map rules.
struct Column {
    QString name;
    DataType sourceType = DataType::Unknown;
    int precision = 0;
    int scale = 0;
    DataType type = DataType::Unknown;
};

} // namespace r208::db
