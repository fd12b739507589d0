#include "platform/report/PdfDevice.h"

#include "platform/core/IoError.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PdfDocumentWriter.h"
#include "platform/report/PdfPageCanvas.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasurer.h"

namespace r208::report {

namespace {

// The pages are drawn at the resolution text is measured at, so every run is drawn with the
// glyphs it was shaped into during layout.
constexpr int resolution = TextMeasurer::referenceDpi;

void writeDocument(Report& report, QIODevice& output, int firstPage, int lastPage, bool discard,
                   Report::Stage stage = Report::Stage::Writing) {
    PdfDocumentWriter document(output, report.pageSetup().fullPageLayout().fullRectPoints().size(),
                               resolution);
    PdfPageCanvas canvas(document);
    // One renderer for every page, so that a text shaped for this device is shaped once.
    PageRenderer renderer(report.document(), PageRenderer::scaleFor(resolution));
    PagedOutput::paint(
        report, stage,
        [&](const Page& page, int) {
            canvas.beginPage();
            renderer.paint(canvas, page);
            document.addPage(canvas.content());
        },
        firstPage, lastPage, discard);
    document.finish(report.pageSetup().jobName, QStringLiteral("R208"));
}

} // namespace

void PdfDevice::write(Report& report, const QString& fileName, int firstPage, int lastPage, Pages pages) {
    if (fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo PDF foi indicado"));
    }
    OutputFile file(fileName);
    file.open();
    try {
        writeDocument(report, file.device(), firstPage, lastPage, pages == Pages::Discard);
    } catch (...) {
        file.cancel();
        throw;
    }
    file.commit();
}

void PdfDevice::write(Report& report, QIODevice& output, int firstPage, int lastPage, Report::Stage stage) {
    writeDocument(report, output, firstPage, lastPage, false, stage);
}

} // namespace r208::report
