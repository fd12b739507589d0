#pragma once

#include "platform/report/Element.h"

#include <QImage>

namespace r208::report {

// A picture in a fixed area: stretched to fill it (keeping its proportions or not), or
// at its natural size (shrunk when larger than the area); centred or at the top left.
// An empty picture prints nothing.
class Image : public Element {
public:
    using Element::Element;

    const QImage& picture() const noexcept { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    bool stretch() const noexcept { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }
    bool center() const noexcept { return center_; }
    void setCenter(bool center) { center_ = center; }
    bool maintainAspectRatio() const noexcept { return maintainAspectRatio_; }
    void setMaintainAspectRatio(bool keep) { maintainAspectRatio_ = keep; }

    void prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline) override;
    Micrometres layout(const LayoutContext& context, std::vector<BandItem>& items) const override;

    // Where the picture lands inside the box (exposed for tests).
    Box pictureArea() const;

private:
    QSize naturalSizeMicrometres() const;

    QImage picture_;
    bool stretch_ = true;
    bool center_ = true;
    bool maintainAspectRatio_ = false;
    quint16 imageIndex_ = 0;
};

} // namespace r208::report
