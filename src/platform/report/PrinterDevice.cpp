#include "platform/report/PrinterDevice.h"

#include "platform/core/IoError.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace r208::report {

namespace {

PrinterDevice::DialogHandler& dialogHandler() {
    static PrinterDevice::DialogHandler handler;
    return handler;
}

} // namespace

PrinterDevice::PrinterDevice(Report& report)
    : report_(report) {}

void PrinterDevice::setDialogHandler(DialogHandler handler) {
    dialogHandler() = std::move(handler);
}

PrintSettings PrinterDevice::proposedSettings() const {
    PrintSettings settings;
    settings.printerName = report_.pageSetup().printerName;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = PrintDialog::defaultPdfFileName();
    }
    return settings;
}

bool PrinterDevice::print(QWidget* dialogParent) {
    const int pageCount = report_.pageCount();
    PrintSettings settings = proposedSettings();
    if (dialogHandler()) {
        if (!dialogHandler()(settings, pageCount)) {
            return false;
        }
    } else {
        PrintDialog dialog(settings, pageCount, dialogParent);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        settings = dialog.settings();
    }
    print(settings);
    return true;
}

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
    if (settings.fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo PDF foi indicado"));
    }
    const QFileInfo target(settings.fileName);
    // The printer writes straight into its file, so it writes a temporary one beside the
    // target that replaces the target only once the whole report is in it.
    QTemporaryFile partial(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.open()) {
        throw IoError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                          .arg(settings.fileName, partial.errorString()));
    }
    partial.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial.fileName());
        configure(printer, settings);
        PagedOutput::paint(report_, printer, settings.firstPage, settings.lastPage);
    }
    const QString finalName = target.absoluteFilePath();
    if (QFile::exists(finalName) && !QFile::remove(finalName)) {
        throw IoError(QStringLiteral("Não foi possível substituir o arquivo \"%1\"").arg(finalName));
    }
    if (!QFile::rename(partial.fileName(), finalName)) {
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(finalName));
    }
    partial.setAutoRemove(false);
}

} // namespace r208::report
