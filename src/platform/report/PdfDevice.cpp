#include "platform/report/PdfDevice.h"

#include "platform/core/IoError.h"
#include "platform/report/HeapRetention.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/Report.h"

#include <QPdfWriter>

namespace r208::report {

void PdfDevice::write(Report& report, const QString& fileName, int firstPage, int lastPage, Pages pages) {
    if (fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo PDF foi indicado"));
    }
    OutputFile file(fileName);
    file.open();
    const HeapRetention heap;
    {
        QPdfWriter writer(&file.device());
        writer.setResolution(1200);
        writer.setTitle(report.pageSetup().jobName);
        writer.setCreator(QStringLiteral("R208"));
        writer.setPageLayout(report.pageSetup().fullPageLayout());
        try {
            PagedOutput::paint(report, writer, firstPage, lastPage, pages == Pages::Discard);
        } catch (...) {
            file.cancel();
            throw;
        }
    }
    file.commit();
}

} // namespace r208::report
