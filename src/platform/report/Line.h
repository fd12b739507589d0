#pragma once

#include "platform/report/Element.h"

#include <QColor>

namespace r208::report {

// A straight rule along the top edge (horizontal) or the left edge (vertical) of its box,
// its weight drawn inside the box. A vertical rule that stretches with its band runs from
// its top to the band's bottom however tall the band grows, on every page the band spans.
class Line : public Element {
public:
    enum class Orientation { Horizontal, Vertical };

    Line(QString name, Box box, Orientation orientation, double weightPoints = 0.75);

    Orientation orientation() const noexcept { return orientation_; }
    double weightPoints() const noexcept { return weightPoints_; }
    void setWeightPoints(double weight) { weightPoints_ = weight; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    bool stretchesWithBand() const noexcept { return stretches_; }
    void setStretchesWithBand(bool stretches) { stretches_ = stretches; }

    Micrometres layout(const LayoutContext& context, std::vector<BandItem>& items) const override;

private:
    Orientation orientation_;
    double weightPoints_;
    QColor color_ = Qt::black;
    bool stretches_ = false;
};

} // namespace r208::report
