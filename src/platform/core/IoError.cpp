#include "platform/core/IoError.h"

namespace r208 {

IoError::IoError(const QString& message)
    : Error(message) {}

} // namespace r208
