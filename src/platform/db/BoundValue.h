#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <vector>

namespace r208::db {

enum class ParamType { Unknown, Float, Integer, Date, Text, Blob };

// A named parameter value as handed to an engine: the name without its colon.
struct BoundValue {
    QString name;
    ParamType type = ParamType::Unknown;
    Value value;
};

using BoundValues = std::vector<BoundValue>;

} // namespace r208::db
