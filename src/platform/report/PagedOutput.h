#pragma once

#include "platform/report/Report.h"

#include <functional>

class QPagedPaintDevice;

namespace r208::report {

class Page;

// Paints a range of the report's pages, one sheet each, onto a paged output (a printer, or
// a PDF file through the caller's canvas) set up for the whole paper without margins.
class PagedOutput {
public:
    // Pages from first to last, counting from 1; last 0 means to the end of the report.
    // discard: free each page once painted (for a generation made only for this output).
    static int paint(Report& report, QPagedPaintDevice& device, int first = 1, int last = 0,
                     bool discard = false);

    // The same walk over the pages for an output that is not a paint device: paintPage is
    // called for each page in turn (with how many were painted before it), progress is
    // reported at the given stage.
    using PagePainter = std::function<void(const Page& page, int paintedBefore)>;
    static int paint(Report& report, Report::Stage stage, const PagePainter& paintPage, int first = 1,
                     int last = 0, bool discard = false);
};

} // namespace r208::report
