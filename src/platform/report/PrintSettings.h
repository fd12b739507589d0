#pragma once

#include <QString>

namespace r208::report {

// What the print dialog decides: where the pages go, which pages, how many copies. A
// workbook file holds the report's rows rather than its pages: ranges and copies do not
// apply to it.
struct PrintSettings {
    enum class Destination { Printer, PdfFile, ArchiveFile, WorkbookFile };

    Destination destination = Destination::Printer;
    QString printerName; // empty: the system's default printer
    QString fileName;    // for the file destinations
    int firstPage = 1;
    int lastPage = 0; // 0: to the last page
    int copies = 1;
};

} // namespace r208::report
