#include "platform/report/Band.h"

namespace r208::report {

Band::Band(Kind kind)
    : kind_(kind) {}

Element* Band::findElement(const QString& name) const {
    for (const auto& element : elements_) {
        if (element->name() == name) {
            return element.get();
        }
    }
    return nullptr;
}

void Band::prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline) {
    for (const auto& element : elements_) {
        element->prepare(document, measurer, pipeline);
    }
}

BandInstance Band::layout(const LayoutContext& context) const {
    BandInstance instance;
    if (!visible_) {
        return instance;
    }
    // Most elements draw one item: room for those at once instead of growing the list
    // (moving every command again) a few times per printing.
    instance.items.reserve(elements_.size());
    Micrometres growth = 0;
    for (const auto& element : elements_) {
        if (!element->visible()) {
            continue;
        }
        const Micrometres needed = element->layout(context, instance.items);
        growth = std::max(growth, needed - element->box().bottom());
    }
    instance.height = height_ + (canGrow_ ? growth : 0);
    return instance;
}

} // namespace r208::report
