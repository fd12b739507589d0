#pragma once

#include <QString>

namespace r208::report {

class Report;

// Writes the report's pages to a PDF file: fonts embedded as subsets, images compressed,
// no encryption, the job name as the document title. The file is written under a
// temporary name and takes its real name only when complete, so a failure leaves
// neither a truncated file nor a changed old one.
class PdfDevice {
public:
    enum class Pages { Keep, Discard };
    // Discard frees each page once written: for a generation made only for this file.
    static void write(Report& report, const QString& fileName, int firstPage = 1, int lastPage = 0,
                      Pages pages = Pages::Keep);
};

} // namespace r208::report
