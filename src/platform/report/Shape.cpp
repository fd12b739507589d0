/*
 * Turns the element's box, fill and frame into a single rectangle command; the extent it reports
 * is that of the box.
 */
#include "platform/report/Shape.h"

namespace r208::report {

void Shape::setFrame(const QColor& color, double widthPoints) {
    frameColor_ = color;
    frameWidthPoints_ = widthPoints;
}

Micrometres Shape::layout(const LayoutContext&, std::vector<BandItem>& items) const {
    DrawCommand command;
    command.kind = DrawCommand::Kind::Rectangle;
    command.box = box();
    command.color = fillColor_.isValid() ? fillColor_.rgba() : 0;
    command.penColor = frameColor_.rgba();
    // A frame too thin to reach one micrometre still gets 1, because 0 stands for no frame.
    command.penWidth = frameWidthPoints_ > 0 ? std::max(1, fromPoints(frameWidthPoints_)) : 0;
    items.push_back({std::move(command), box().top, box().bottom(), false});
    return box().bottom();
}

} // namespace r208::report
