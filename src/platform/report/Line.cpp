#include "platform/report/Line.h"

namespace r208::report {

Line::Line(QString name, Box box, Orientation orientation, double weightPoints)
    : Element(std::move(name), box)
    , orientation_(orientation)
    , weightPoints_(weightPoints) {}

Micrometres Line::layout(const LayoutContext&, std::vector<BandItem>& items) const {
    const Micrometres weight = std::max(1, fromPoints(weightPoints_));
    DrawCommand command;
    command.kind = DrawCommand::Kind::FillRect;
    command.color = color_.rgba();
    if (orientation_ == Orientation::Vertical) {
        command.box = {box().left, box().top, weight, box().height};
        const bool stretches = stretches_;
        items.push_back({std::move(command), box().top, box().bottom(), stretches});
    } else {
        command.box = {box().left, box().top, box().width, weight};
        items.push_back({std::move(command), box().top, box().top + weight, false});
    }
    return box().bottom();
}

} // namespace r208::report
