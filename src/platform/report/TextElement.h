#pragma once

#include "platform/report/Element.h"
#include "platform/report/ReportFont.h"

#include <QColor>

namespace r208::report {

// The common ground of every element that prints a text: font, colour, horizontal
// alignment, and either word wrap (the text breaks into as many lines as its width needs,
// growing its band) or one line cut at the element's edges.
class TextElement : public Element {
public:
    using Element::Element;

    const ReportFont& font() const noexcept { return font_; }
    void setFont(const ReportFont& font) { font_ = font; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    Qt::Alignment alignment() const noexcept { return alignment_; }
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool wordWrap() const noexcept { return wordWrap_; }
    void setWordWrap(bool wordWrap) { wordWrap_ = wordWrap; }

    void prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline) override;
    Micrometres layout(const LayoutContext& context, std::vector<BandItem>& items) const override;

    // The text this element prints in the given context.
    virtual QString text(const LayoutContext& context) const = 0;
    // A one-line text wider than the element: widen the element around its alignment
    // (true) or cut the text at its edge (false, the default).
    virtual bool growsToFitText() const { return false; }

private:
    Micrometres alignedX(Micrometres textWidth) const;
    Box grownAround(Micrometres textWidth) const;
    DrawCommand run(const QString& line, Micrometres lineTop, const LayoutContext& context) const;

    ReportFont font_;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    quint16 fontIndex_ = 0;
};

} // namespace r208::report
