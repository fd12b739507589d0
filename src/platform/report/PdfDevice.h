#pragma once

#include "platform/report/Report.h"

#include <QString>

class QIODevice;

namespace r208::report {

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
    // The same document written to an open device (a print job's spool file); progress is
    // reported at the given stage. A failed write throws IoError.
    static void write(Report& report, QIODevice& output, int firstPage, int lastPage, Report::Stage stage);
};

} // namespace r208::report
