#pragma once

#include <QString>

namespace r208::report {

// What the print dialog decides: where the pages go, which pages, how many copies.
struct PrintSettings {
    enum class Destination { Printer, PdfFile, ArchiveFile };

    Destination destination = Destination::Printer;
    QString printerName; // empty: the system's default printer
    QString fileName;    // for the two file destinations
    int firstPage = 1;
    int lastPage = 0; // 0: to the last page
    int copies = 1;
};

} // namespace r208::report
