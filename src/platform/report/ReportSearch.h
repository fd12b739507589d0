#pragma once

#include "platform/report/PageText.h"
#include "platform/report/Units.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace r208::report {

class Report;

// Finds a text in a report's pages, in the text the pages paint, generating pages only as
// far as a search needs them. Hits are numbered in page order; a position is a page and
// the hit's index on that page. Hits on pages already generated are counted as the
// generation goes on; the count is final once the report has all its pages.
class ReportSearch {
public:
    struct Position {
        int page = 0;
        int index = 0;
        bool operator==(const Position&) const = default;
    };

    explicit ReportSearch(Report* report = nullptr);

    void setReport(Report* report);
    // exact: letter case and accents must match; otherwise both are ignored.
    void setQuery(const QString& text, bool exact);
    bool hasQuery() const noexcept { return !needle_.isEmpty(); }

    // The next hit after from (from.index -1: before the page's first hit), going on past
    // the last page to the first; none when the report holds no hit at all.
    std::optional<Position> next(Position from);
    // The hit before from (from.index equal to the page's count: after its last hit).
    std::optional<Position> previous(Position from);

    // The hits of a page, generating the report up to it.
    int hitsOnPage(int page);
    // 1 for the report's first hit.
    int ordinal(Position position);
    // Hits on the pages generated so far, and whether that is all of them.
    int countedHits();
    bool countIsFinal() const;

    // Where a hit is painted, in micrometres on its page: one box per line it spans.
    std::vector<Box> boxes(Position position);
    // The boxes of every hit of a page, in order.
    std::vector<std::vector<Box>> pageBoxes(int page);

private:
    void forgetCounts();
    std::vector<std::pair<int, int>> pageMatches(int page, PageText& text);
    std::vector<Box> boxesOf(int page, const PageText& text, std::pair<int, int> match);

    QPointer<Report> report_;
    QString needle_;
    bool exact_ = false;
    std::vector<int> hitsPerPage_; // -1: not counted yet
};

} // namespace r208::report
