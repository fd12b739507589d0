#include "platform/report/PrinterDevice.h"

#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"

#include <QPrinter>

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
