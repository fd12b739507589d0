#pragma once

#include "platform/report/Element.h"

#include <QColor>

namespace r208::report {

// A rectangle with an optional fill and an optional frame drawn inside its box.
class Shape : public Element {
public:
    using Element::Element;

    // An invalid or fully transparent colour means no fill.
    void setFillColor(const QColor& color) { fillColor_ = color; }
    QColor fillColor() const { return fillColor_; }
    // A width of 0 means no frame.
    void setFrame(const QColor& color, double widthPoints);
    QColor frameColor() const { return frameColor_; }
    double frameWidthPoints() const noexcept { return frameWidthPoints_; }

    Micrometres layout(const LayoutContext& context, std::vector<BandItem>& items) const override;

private:
    QColor fillColor_ = Qt::white;
    QColor frameColor_ = Qt::black;
    double frameWidthPoints_ = 0.5;
};

} // namespace r208::report
