#pragma once

#include "platform/core/Error.h"

namespace r208 {

// The silent abort: ends the current event handler without any message.
class Abort : public Error {
public:
    Abort();
};

} // namespace r208
