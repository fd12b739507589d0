#include "platform/report/Element.h"

namespace r208::report {

Element::Element(QString name, Box box)
    : name_(std::move(name))
    , box_(box) {}

Element::~Element() = default;

void Element::prepare(Document&, TextMeasurer&, const DataPipeline&) {}

} // namespace r208::report
