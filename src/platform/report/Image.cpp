#include "platform/report/Image.h"

#include "platform/report/Document.h"

namespace r208::report {

void Image::prepare(Document& document, TextMeasurer&, const DataPipeline&) {
    if (!picture_.isNull()) {
        imageIndex_ = document.imageIndex(picture_);
    }
}

QSize Image::naturalSizeMicrometres() const {
    const double dpmX = picture_.dotsPerMeterX() > 0 ? picture_.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture_.dotsPerMeterY() > 0 ? picture_.dotsPerMeterY() : 96 / 0.0254;
    return {static_cast<int>(std::lround(picture_.width() / dpmX * 1e6)),
            static_cast<int>(std::lround(picture_.height() / dpmY * 1e6))};
}

Box Image::pictureArea() const {
    const Box area = box();
    if (picture_.isNull()) {
        return area;
    }
    if (stretch_ && !maintainAspectRatio_) {
        return area;
    }
    QSizeF size = stretch_ ? QSizeF(picture_.size()) : QSizeF(naturalSizeMicrometres());
    if (stretch_ || size.width() > area.width || size.height() > area.height) {
        size = size.scaled(QSizeF(area.width, area.height), Qt::KeepAspectRatio);
    }
    const auto width = static_cast<Micrometres>(std::lround(size.width()));
    const auto height = static_cast<Micrometres>(std::lround(size.height()));
    if (!center_) {
        return {area.left, area.top, width, height};
    }
    return {area.left + (area.width - width) / 2, area.top + (area.height - height) / 2, width, height};
}

Micrometres Image::layout(const LayoutContext&, std::vector<BandItem>& items) const {
    if (picture_.isNull()) {
        return box().bottom();
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Image;
    command.resource = imageIndex_;
    command.box = pictureArea();
    items.push_back({std::move(command), box().top, box().bottom(), false});
    return box().bottom();
}

} // namespace r208::report
