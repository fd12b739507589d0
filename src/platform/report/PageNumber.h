#pragma once

#include "platform/report/TextElement.h"

namespace r208::report {

// The number of the page being printed, counting from 1, without the page count.
class PageNumber : public TextElement {
public:
    using TextElement::TextElement;
    QString text(const LayoutContext& context) const override;
};

} // namespace r208::report
