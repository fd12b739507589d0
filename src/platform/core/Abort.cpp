#include "platform/core/Abort.h"

namespace r208 {

Abort::Abort()
    : Error(QStringLiteral("Operation aborted")) {}

} // namespace r208
