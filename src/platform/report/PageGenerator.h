#pragma once

#include "platform/report/BandItem.h"
#include "platform/report/Page.h"
#include "platform/report/TextMeasurer.h"

#include <memory>

namespace r208::report {

class Band;
class Document;
class Report;

// Lays the report's rows out into pages, one page per call, in order:
// the header at the top of every page with the data of the row current when the page
// begins; detail bands while they fit above the footer; a row that does not fit goes to
// the next page, or, when it has lines on both sides of the space left, is split at a line
// boundary with its stretching rules drawn again on each part; the summary after the last
// row; the footer at the bottom of every page. No rows make one blank page.
class PageGenerator {
public:
    PageGenerator(Report& report, Document& document);

    bool atEnd() const noexcept { return finished_; }
    // Rows placed whole on the pages so far.
    int rowsLaidOut() const noexcept { return row_; }
    std::shared_ptr<Page> nextPage();

private:
    struct Cursor {
        Page& page;
        Micrometres y;     // from the printable area's top
        Micrometres limit; // the footer's top
        bool hasBody;      // a detail or summary part is on the page already
    };

    void placeDetails(Cursor& cursor);
    bool placeSummary(Cursor& cursor);
    // Places as much of the band instance as fits; returns the part left over (height 0
    // when all of it was placed), or the whole instance when none of it could be placed.
    BandInstance placeWithBreak(Cursor& cursor, BandInstance instance);
    void place(Page& page, const BandInstance& instance, Micrometres y, Micrometres height) const;
    // The same for an instance placed whole and then done with: its commands move to the page.
    void place(Page& page, BandInstance&& instance, Micrometres y, Micrometres height) const;
    BandInstance layoutBand(const Band& band, int row) const;
    static Micrometres findBreak(const BandInstance& instance, Micrometres limit);
    static BandInstance remainderAfter(const BandInstance& instance, Micrometres cut);

    Report& report_;
    Document& document_;
    TextMeasurer measurer_;
    int rowCount_ = 0;
    int row_ = 0;
    int pageNumber_ = 0;
    std::size_t lastPageSize_ = 0; // commands on the last page before its rules were joined
    BandInstance pending_;         // the continuation of a split row
    bool hasPending_ = false;
    bool summaryDone_ = false;
    bool finished_ = false;
};

} // namespace r208::report
