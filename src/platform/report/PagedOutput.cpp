#include "platform/report/PagedOutput.h"

#include "platform/core/IoError.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace r208::report {

namespace {

// The pages this output will have, once the report knows its own count; 0 before.
int outputPageCount(const Report& report, int from, int last) {
    if (!report.isGenerationComplete()) {
        return last > 0 ? last - from + 1 : 0;
    }
    const int end = last > 0 ? std::min(last, report.generatedPageCount()) : report.generatedPageCount();
    return std::max(0, end - from + 1);
}

} // namespace

int PagedOutput::paint(Report& report, Report::Stage stage, const PagePainter& paintPage, int first, int last,
                       bool discard) {
    const int from = std::max(first, 1);
    int painted = 0;
    for (int number = from; (last <= 0 || number <= last) && report.hasPage(number); ++number) {
        paintPage(report.page(number), painted);
        if (discard) {
            report.discardPage(number);
        }
        ++painted;
        report.reportProgress(stage, painted, outputPageCount(report, from, last));
    }
    return painted;
}

int PagedOutput::paint(Report& report, QPagedPaintDevice& device, int first, int last, bool discard) {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw IoError(QStringLiteral("Não foi possível iniciar a impressão do relatório"));
    }
    // One renderer for every page, so that a text shaped for this device is shaped once.
    PageRenderer renderer(report.document(), PageRenderer::scaleFor(device.logicalDpiX()));
    const auto stage = dynamic_cast<QPrinter*>(&device) ? Report::Stage::Printing : Report::Stage::Writing;
    int painted = 0;
    try {
        painted = paint(
            report, stage,
            [&](const Page& page, int paintedBefore) {
                if (paintedBefore > 0 && !device.newPage()) {
                    throw IoError(QStringLiteral("Não foi possível iniciar a página %1").arg(page.number()));
                }
                renderer.paint(painter, page);
            },
            first, last, discard);
    } catch (...) {
        // A printer would otherwise send the pages painted so far when the painter ends.
        if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
            printer->abort();
        }
        painter.end();
        throw;
    }
    if (!painter.end()) {
        throw IoError(QStringLiteral("Não foi possível concluir a impressão do relatório"));
    }
    return painted;
}

} // namespace r208::report
