#pragma once

#include "platform/report/PrintSettings.h"

class QPrinter;
class QString;

namespace r208::report {

class Report;

// Prints a report's pages as the settings say: on a printer (page range, copies), or to a
// PDF file or a report archive; or writes the report as a workbook through its writer. The print job carries
// the report's job name; a file written is not opened afterwards. Asking the user for the settings is the
// caller's business. A printer that does not exist, or a job the print server refuses, throws IoError
// and nothing is printed anywhere.
class PrinterDevice {
public:
    explicit PrinterDevice(Report& report);

    void print(const PrintSettings& settings);

private:
    void printOnPrinter(const PrintSettings& settings);
    // Through the print server itself (CUPS): the queue is checked and the job's answer read.
    void sendToPrintServer(const PrintSettings& settings);
    // Through Qt's printer, where the build does not reach the print server (the Windows spooler).
    void printThroughQt(const PrintSettings& settings);
    void printToPdfFile(const PrintSettings& settings);
    void writeWorkbook(const QString& fileName);
    void configure(QPrinter& printer, const PrintSettings& settings) const;

    Report& report_;
};

} // namespace r208::report
