#pragma once

#include "platform/report/Page.h"
#include "platform/report/ReportFont.h"
#include "platform/report/Units.h"

#include <QImage>
#include <memory>
#include <vector>

namespace r208::report {

// The output of one generation: the paper size, the fonts and images the pages refer to
// by index (each image held once, however many pages show it), and the pages themselves.
class Document {
public:
    Document() = default;
    Document(Micrometres paperWidth, Micrometres paperHeight);

    Micrometres paperWidth() const noexcept { return paperWidth_; }
    Micrometres paperHeight() const noexcept { return paperHeight_; }

    // Index of the font in the table, adding it when new.
    quint16 fontIndex(const ReportFont& font);
    const std::vector<ReportFont>& fonts() const noexcept { return fonts_; }
    // Index of the image in the table, adding it when new (images compare by identity).
    quint16 imageIndex(const QImage& image);
    const std::vector<QImage>& images() const noexcept { return images_; }

    int pageCount() const noexcept { return static_cast<int>(pages_.size()); }
    // number counts from 1.
    const Page& page(int number) const;
    void addPage(std::shared_ptr<const Page> page);
    // Frees a page's display list once a file device has written it; the page cannot be
    // shown again until the report generates its pages anew.
    void discardPage(int number);

private:
    Micrometres paperWidth_ = 0;
    Micrometres paperHeight_ = 0;
    std::vector<ReportFont> fonts_;
    std::vector<QImage> images_;
    std::vector<std::shared_ptr<const Page>> pages_;
};

} // namespace r208::report
