#pragma once

#include "platform/db/BoundValue.h"
#include "platform/db/EmbeddedSession.h"
#include "platform/db/oracle/Translation.h"

#include <vector>

namespace r208::db {

// The values a translated statement is run with, one per parameter: the bound values, the
// session's values, sets and NLS settings, and the clock; and which way each DECODE switch
// goes for them.
class EmbeddedSlots {
public:
    // Raises ORA-01008 for a bind that was not given.
    static std::vector<Value> valuesFor(const oracle::Translation& translation, const BoundValues& parameters,
                                        const EmbeddedSession& session);
    // Raises ORA-01722 for a text bind that is no number matched against a number.
    static std::vector<bool> switchesFor(const oracle::Translation& translation,
                                         const std::vector<Value>& values, const EmbeddedSession& session);
};

} // namespace r208::db
