#include "platform/report/PrinterDevice.h"

#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cerrno>

namespace r208::report {

PrinterDevice::PrinterDevice(Report& report)
    : report_(report) {}

void PrinterDevice::print(const PrintSettings& settings) {
    switch (settings.destination) {
    case PrintSettings::Destination::Printer:
        printOnPrinter(settings);
        break;
    case PrintSettings::Destination::PdfFile:
        printToPdfFile(settings);
        break;
    case PrintSettings::Destination::ArchiveFile:
        ArchiveWriter::write(report_, settings.fileName, settings.firstPage, settings.lastPage);
        break;
    case PrintSettings::Destination::WorkbookFile:
        writeWorkbook(settings.fileName);
        break;
    }
}

void PrinterDevice::configure(QPrinter& printer, const PrintSettings& settings) const {
    printer.setDocName(report_.pageSetup().jobName);
    printer.setCreator(QStringLiteral("R208"));
    printer.setFullPage(true);
    printer.setPageLayout(report_.pageSetup().fullPageLayout());
    printer.setCopyCount(std::max(settings.copies, 1));
    printer.setDuplex(QPrinter::DuplexNone);
}

void PrinterDevice::printOnPrinter(const PrintSettings& settings) {
    if (PrintQueue::available()) {
        sendToPrintServer(settings);
    } else {
        printThroughQt(settings);
    }
}

void PrinterDevice::sendToPrintServer(const PrintSettings& settings) {
    // Asked before anything is generated, and the job is sent only once complete: a queue
    // that is gone or refuses jobs gets nothing, and no other queue gets the report instead.
    const PrintQueue queue = PrintQueue::find(settings.printerName);
    queue.checkReady();
    QTemporaryFile document(QDir(QDir::tempPath()).filePath(QStringLiteral("r208-impressao-XXXXXX.pdf")));
    if (!document.open()) {
        const int cause = errno;
        throw IoError(
            QStringLiteral("Não foi possível criar o arquivo de impressão em %1: %2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), SystemErrorText::ofFile(document, cause)));
    }
    PdfDevice::write(report_, document, settings.firstPage, settings.lastPage, Report::Stage::Printing);
    if (!document.flush()) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo de impressão %1: %2")
                          .arg(QDir::toNativeSeparators(document.fileName()),
                               SystemErrorText::ofFile(document, cause)));
    }
    queue.submit(document.fileName(), report_.pageSetup().jobName, settings.copies,
                 QPageSize(report_.pageSetup().paperSize).key());
}

void PrinterDevice::printThroughQt(const PrintSettings& settings) {
    // Qt's printer takes a name it does not know for the default printer's: refuse it first.
    if (!settings.printerName.isEmpty() && QPrinterInfo::printerInfo(settings.printerName).isNull()) {
        throw IoError(QStringLiteral("A impressora \"%1\" não existe (pode ter sido removida). O relatório "
                                     "não foi impresso; escolha outra impressora.")
                          .arg(settings.printerName));
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty()) {
        printer.setPrinterName(settings.printerName);
    }
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat) {
        throw IoError(QStringLiteral("Nenhuma impressora disponível para imprimir o relatório"));
    }
    configure(printer, settings);
    PagedOutput::paint(report_, printer, settings.firstPage, settings.lastPage);
}

void PrinterDevice::printToPdfFile(const PrintSettings& settings) {
    // The PDF device, not a PDF printer: the printer's file engine drops write errors, so a
    // full disk would leave a truncated file under the real name.
    PdfDevice::write(report_, settings.fileName, settings.firstPage, settings.lastPage);
}

void PrinterDevice::writeWorkbook(const QString& fileName) {
    if (!report_.hasWorkbookWriter()) {
        throw Error(QStringLiteral("Este relatório não pode ser gravado como planilha"));
    }
    if (fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo de planilha foi indicado"));
    }
    // Copied: the writer may be replaced while it runs (events are handled during progress).
    const Report::WorkbookWriter writer = report_.workbookWriter();
    OutputFile::writeThrough(fileName,
                             [&](const QString& temporaryName) { writer(temporaryName, fileName); });
}

} // namespace r208::report
