#include "platform/report/PageSetup.h"

#include <QSizeF>

namespace r208::report {

namespace {

QSizeF portraitMillimetres(QPageSize::PageSizeId id) {
    return QPageSize(id).size(QPageSize::Millimeter);
}

} // namespace

Micrometres PageSetup::paperWidth() const {
    const QSizeF size = portraitMillimetres(paperSize);
    return fromMillimetres(orientation == QPageLayout::Landscape ? size.height() : size.width());
}

Micrometres PageSetup::paperHeight() const {
    const QSizeF size = portraitMillimetres(paperSize);
    return fromMillimetres(orientation == QPageLayout::Landscape ? size.width() : size.height());
}

QPageLayout PageSetup::fullPageLayout() const {
    return QPageLayout(QPageSize(paperSize), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace r208::report
