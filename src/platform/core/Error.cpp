#include "platform/core/Error.h"

namespace r208 {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
    , message_(message) {}

} // namespace r208
