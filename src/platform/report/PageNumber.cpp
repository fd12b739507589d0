#include "platform/report/PageNumber.h"

namespace r208::report {

QString PageNumber::text(const LayoutContext& context) const {
    return QString::number(context.pageNumber);
}

} // namespace r208::report
