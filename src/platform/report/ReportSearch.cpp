/*
 * Walks a report page by page, matching the folded query against each page's text and caching the
 * number of hits per page. The searches, counts and boxes all rest on hitsOnPage(), which checks
 * its input, generates pages as needed and fills the cache. The cached counts belong to one report
 * and one query, so changing either drops them. Match positions are not kept: the box methods
 * search the page again.
 */
#include "platform/report/ReportSearch.h"

#include "platform/report/Report.h"
#include "platform/report/TextMeasurer.h"

namespace r208::report {

ReportSearch::ReportSearch(Report* report)
    : report_(report) {}

void ReportSearch::setReport(Report* report) {
    report_ = report;
    forgetCounts();
}

void ReportSearch::setQuery(const QString& text, bool exact) {
    // The needle is folded with the same exact flag that pageMatches() hands to PageText, so both
    // sides are compared in the same form.
    needle_ = PageText::fold(text, exact);
    exact_ = exact;
    forgetCounts();
}

void ReportSearch::forgetCounts() {
    hitsPerPage_.clear();
}

std::vector<std::pair<int, int>> ReportSearch::pageMatches(int page, PageText& text) {
    text = PageText(report_->page(page), exact_);
    return text.matches(needle_);
}

int ReportSearch::hitsOnPage(int page) {
    if (!report_ || needle_.isEmpty() || page < 1 || !report_->hasPage(page)) {
        return 0;
    }
    // A new generation (the window shown again) brings pages the counts may not fit.
    if (static_cast<int>(hitsPerPage_.size()) > report_->generatedPageCount()) {
        forgetCounts();
    }
    if (static_cast<int>(hitsPerPage_.size()) < page) {
        hitsPerPage_.resize(static_cast<std::size_t>(page), -1);
    }
    // Pages count from 1, the vector from 0. Asking for page 5 first leaves pages 1 to 4 at -1, to
    // be searched only when they are asked for.
    int& count = hitsPerPage_[static_cast<std::size_t>(page - 1)];
    if (count < 0) {
        PageText text;
        count = static_cast<int>(pageMatches(page, text).size());
    }
    return count;
}

std::optional<ReportSearch::Position> ReportSearch::next(Position from) {
    if (!report_ || needle_.isEmpty()) {
        return std::nullopt;
    }
    const int start = std::max(from.page, 1);
    int page = start;
    int index = from.index + 1;
    // Through the end of the report, then from its first page back round to the start.
    for (bool wrapped = false;;) {
        if (!report_->hasPage(page)) {
            if (wrapped) {
                return std::nullopt;
            }
            wrapped = true;
            page = 1;
            index = 0;
            continue;
        }
        // The starting page is visited a second time after wrapping, from its first hit, so a lone
        // hit is found again from its own position; the search gives up once past that page.
        if (wrapped && page > start) {
            return std::nullopt;
        }
        if (index < hitsOnPage(page)) {
            return Position{page, std::max(index, 0)};
        }
        ++page;
        index = 0;
    }
}

std::optional<ReportSearch::Position> ReportSearch::previous(Position from) {
    if (!report_ || needle_.isEmpty()) {
        return std::nullopt;
    }
    const int start = std::max(from.page, 1);
    int page = start;
    int index = from.index - 1;
    for (bool wrapped = false;;) {
        if (page < 1) {
            if (wrapped) {
                return std::nullopt;
            }
            wrapped = true;
            // Going back past page 1 needs the last page, so this generates the whole report. An
            // empty report gives page 0 and ends at the next turn.
            page = report_->pageCount();
            index = hitsOnPage(page) - 1;
            continue;
        }
        if (wrapped && page < start) {
            return std::nullopt;
        }
        const int count = hitsOnPage(page);
        // With 3 hits on the page, an index of 7 becomes 2; with none it becomes -1 and the search
        // goes a page back.
        if (index >= count) {
            index = count - 1;
        }
        if (index >= 0) {
            return Position{page, index};
        }
        --page;
        index = page >= 1 ? hitsOnPage(page) - 1 : 0;
    }
}

// With 4 hits on page 1 and none on page 2, Position{3, 1} is hit 4 + 0 + 1 + 1 = 6.
int ReportSearch::ordinal(Position position) {
    int before = 0;
    for (int page = 1; page < position.page; ++page) {
        before += hitsOnPage(page);
    }
    return before + position.index + 1;
}

int ReportSearch::countedHits() {
    if (!report_) {
        return 0;
    }
    int total = 0;
    for (int page = 1; page <= report_->generatedPageCount(); ++page) {
        total += hitsOnPage(page);
    }
    return total;
}

bool ReportSearch::countIsFinal() const {
    return !report_ || needle_.isEmpty() || report_->isGenerationComplete();
}

std::vector<Box> ReportSearch::boxesOf(int page, const PageText& text, std::pair<int, int> match) {
    const Page& shown = report_->page(page);
    const Document& document = report_->document();
    TextMeasurer measurer;
    std::vector<Box> found;
    for (const PageText::Segment& segment : text.segments(match.first, match.second)) {
        const DrawCommand& run = shown.commands()[static_cast<std::size_t>(segment.command)];
        if (run.resource >= document.fonts().size()) {
            continue;
        }
        measurer.setFont(run.resource, document.fonts()[run.resource]);
        // The edges come from measuring the run's text up to the match and through it: with x
        // 10000 and widths 3000 and 5000, the box starts at 13000 and is 2000 wide.
        const Micrometres left = run.x + measurer.width(run.resource, run.text.left(segment.from));
        const Micrometres right =
            run.x + measurer.width(run.resource, run.text.left(segment.from + segment.length));
        Box box{left, run.box.top, right - left, run.box.height};
        if (run.clip) {
            // A clipped run shows only what lies inside its box; a match wholly in the cut part
            // still gets a box, of width 0.
            const Micrometres clippedLeft = std::max(box.left, run.box.left);
            const Micrometres clippedRight = std::min(box.right(), run.box.right());
            box.left = clippedLeft;
            box.width = std::max<Micrometres>(0, clippedRight - clippedLeft);
        }
        found.push_back(box);
    }
    return found;
}

std::vector<Box> ReportSearch::boxes(Position position) {
    if (position.index < 0 || position.index >= hitsOnPage(position.page)) {
        return {};
    }
    PageText text;
    const auto matches = pageMatches(position.page, text);
    return boxesOf(position.page, text, matches[static_cast<std::size_t>(position.index)]);
}

std::vector<std::vector<Box>> ReportSearch::pageBoxes(int page) {
    std::vector<std::vector<Box>> all;
    if (hitsOnPage(page) == 0) {
        return all;
    }
    PageText text;
    for (const auto& match : pageMatches(page, text)) {
        all.push_back(boxesOf(page, text, match));
    }
    return all;
}

} // namespace r208::report
