#include "platform/report/Label.h"

namespace r208::report {

Label::Label(QString name, Box box, QString caption)
    : TextElement(std::move(name), box)
    , caption_(std::move(caption)) {}

QString Label::text(const LayoutContext&) const {
    return caption_;
}

} // namespace r208::report
