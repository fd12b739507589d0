#pragma once

class QPagedPaintDevice;

namespace r208::report {

class Report;

// Paints a range of the report's pages, one sheet each, onto a paged device (a PDF writer
// or a printer) set up for the whole paper without margins.
class PagedOutput {
public:
    // Pages from first to last, counting from 1; last 0 means to the end of the report.
    // discard: free each page once painted (for a generation made only for this output).
    static int paint(Report& report, QPagedPaintDevice& device, int first = 1, int last = 0,
                     bool discard = false);
};

} // namespace r208::report
