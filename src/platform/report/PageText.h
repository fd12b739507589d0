#pragma once

#include <QString>
#include <vector>

namespace r208::report {

class Page;

// The searchable text of one generated page, made from the text runs of its display list,
// so that what is found is what is painted. Unless the search is exact, letter case is
// folded and accents are dropped. Consecutive lines of one wrapped cell are joined
// by a soft break, which a search may read as a space or as nothing (a word the wrap cut in
// two); runs of different cells are kept apart by a hard break no search crosses.
class PageText {
public:
    struct Segment {
        int command = 0; // index of the text run in the page's display list
        int from = 0;    // first character of the run's text
        int length = 0;
    };

    PageText() = default;
    PageText(const Page& page, bool exact);

    // The folded form of a text as this class writes pages (and needles) for comparison.
    static QString fold(const QString& text, bool exact);

    // Start and end (exclusive) in folded() of every match of needle (folded, spaces
    // collapsed), in page order, not overlapping.
    std::vector<std::pair<int, int>> matches(const QString& foldedNeedle) const;
    // The pieces of text runs that a match covers.
    std::vector<Segment> segments(int start, int end) const;

    const QString& folded() const noexcept { return folded_; }

    static constexpr QChar softBreak{0x1};
    static constexpr QChar hardBreak{0x2};

private:
    int matchEnd(int start, const QString& needle) const;
    void append(int command, const QString& text, bool exact);

    QString folded_;
    // For every folded character: its run and the span of original characters it comes from;
    // -1 for the breaks.
    std::vector<int> command_;
    std::vector<int> from_;
    std::vector<int> to_;
};

} // namespace r208::report
