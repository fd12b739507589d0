#include "platform/report/PdfDevice.h"

#include "platform/core/IoError.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/Report.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace r208::report {

void PdfDevice::write(Report& report, const QString& fileName, int firstPage, int lastPage, Pages pages) {
    if (fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo PDF foi indicado"));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw IoError(
            QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(report.pageSetup().jobName);
        writer.setCreator(QStringLiteral("R208"));
        writer.setPageLayout(report.pageSetup().fullPageLayout());
        try {
            PagedOutput::paint(report, writer, firstPage, lastPage, pages == Pages::Discard);
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit()) {
        throw IoError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    }
}

} // namespace r208::report
