#include "platform/core/Abort.h"

namespace r208 {

Abort::Abort()
    : Error(QStringLiteral("Operação cancelada")) {}

} // namespace r208
