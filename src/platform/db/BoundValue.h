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

// The value bound to name (letter case ignored); none when the caller bound none.
inline const BoundValue* findBound(const BoundValues& parameters, const QString& name) {
    for (const BoundValue& bound : parameters) {
        if (bound.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &bound;
        }
    }
    return nullptr;
}

} // namespace r208::db
