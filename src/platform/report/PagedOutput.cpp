#include "platform/report/PagedOutput.h"

#include "platform/core/IoError.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace r208::report {

int PagedOutput::paint(Report& report, QPagedPaintDevice& device, int first, int last, bool discard) {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw IoError(QStringLiteral("Não foi possível iniciar a impressão do relatório"));
    }
    // One renderer for every page, so that a text shaped for this device is shaped once.
    PageRenderer renderer(report.document(), PageRenderer::scaleFor(device.logicalDpiX()));
    int painted = 0;
    for (int number = std::max(first, 1); (last <= 0 || number <= last) && report.hasPage(number); ++number) {
        if (painted > 0 && !device.newPage()) {
            painter.end();
            throw IoError(QStringLiteral("Não foi possível iniciar a página %1").arg(number));
        }
        renderer.paint(painter, report.page(number));
        if (discard) {
            report.discardPage(number);
        }
        ++painted;
    }
    if (!painter.end()) {
        throw IoError(QStringLiteral("Não foi possível concluir a impressão do relatório"));
    }
    return painted;
}

} // namespace r208::report
