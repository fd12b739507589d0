#pragma once

#include "platform/core/Error.h"

namespace r208 {

// A file or device could not be created, read, written or closed.
class IoError : public Error {
public:
    explicit IoError(const QString& message);
};

} // namespace r208
