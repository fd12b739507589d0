#include "platform/report/Document.h"

#include "platform/core/Error.h"

#include <algorithm>

namespace r208::report {

Document::Document(Micrometres paperWidth, Micrometres paperHeight)
    : paperWidth_(paperWidth)
    , paperHeight_(paperHeight) {}

quint16 Document::fontIndex(const ReportFont& font) {
    auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found != fonts_.end()) {
        return static_cast<quint16>(found - fonts_.begin());
    }
    if (fonts_.size() >= 0xFFFF) {
        throw Error(QStringLiteral("O relatório usa fontes demais"));
    }
    fonts_.push_back(font);
    return static_cast<quint16>(fonts_.size() - 1);
}

quint16 Document::imageIndex(const QImage& image) {
    auto found = std::find_if(images_.begin(), images_.end(),
                              [&](const QImage& held) { return held.cacheKey() == image.cacheKey(); });
    if (found != images_.end()) {
        return static_cast<quint16>(found - images_.begin());
    }
    if (images_.size() >= 0xFFFF) {
        throw Error(QStringLiteral("O relatório usa imagens demais"));
    }
    images_.push_back(image);
    return static_cast<quint16>(images_.size() - 1);
}

const Page& Document::page(int number) const {
    if (number < 1 || number > pageCount()) {
        throw Error(QStringLiteral("Página %1 não existe").arg(number));
    }
    if (!pages_[static_cast<std::size_t>(number - 1)]) {
        throw Error(QStringLiteral("A página %1 já foi descartada").arg(number));
    }
    return *pages_[static_cast<std::size_t>(number - 1)];
}

void Document::discardPage(int number) {
    if (number >= 1 && number <= pageCount()) {
        pages_[static_cast<std::size_t>(number - 1)].reset();
    }
}

void Document::addPage(std::shared_ptr<const Page> page) {
    pages_.push_back(std::move(page));
}

} // namespace r208::report
