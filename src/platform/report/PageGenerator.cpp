#include "platform/report/PageGenerator.h"

#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace r208::report {

PageGenerator::PageGenerator(Report& report, Document& document)
    : report_(report)
    , document_(document) {
    const DataPipeline& pipeline = report_.pipeline();
    rowCount_ = pipeline.rowCount();
    for (Band* band : report_.bands()) {
        band->prepare(document_, measurer_, pipeline);
    }
}

BandInstance PageGenerator::layoutBand(const Band& band, int row) const {
    const LayoutContext context{document_, measurer_, report_.pipeline(), row, pageNumber_};
    return band.layout(context);
}

std::shared_ptr<Page> PageGenerator::nextPage() {
    ++pageNumber_;
    auto page = std::make_shared<Page>(pageNumber_);
    // Pages of one report hold about as many runs as each other.
    page->reserve(lastPageSize_);
    if (rowCount_ == 0) {
        finished_ = true;
        return page;
    }
    const PageSetup& setup = report_.pageSetup();
    const Micrometres printableHeight = setup.printableHeight();
    const int pageRow = std::min(row_, rowCount_ - 1);

    const BandInstance header = layoutBand(report_.headerBand(), pageRow);
    place(*page, header, 0, header.height);
    const Band& footerBand = report_.footerBand();
    const Micrometres footerHeight = footerBand.visible() ? footerBand.height() : 0;

    Cursor cursor{*page, header.height, printableHeight - footerHeight, false};
    placeDetails(cursor);
    if (row_ == rowCount_ && !hasPending_) {
        summaryDone_ = placeSummary(cursor);
    }
    finished_ = row_ == rowCount_ && !hasPending_ && summaryDone_;

    const int footerRow = std::min(row_, rowCount_ - 1);
    const BandInstance footer = layoutBand(footerBand, footerRow);
    place(*page, footer, cursor.limit, footer.height);
    lastPageSize_ = page->commands().size();
    page->joinRules();
    return page;
}

void PageGenerator::placeDetails(Cursor& cursor) {
    const Band& detail = report_.detailBand();
    while (hasPending_ || row_ < rowCount_) {
        BandInstance instance = hasPending_ ? std::move(pending_) : layoutBand(detail, row_);
        hasPending_ = false;
        BandInstance rest = placeWithBreak(cursor, std::move(instance));
        if (rest.height == 0) {
            ++row_;
            continue;
        }
        pending_ = std::move(rest);
        hasPending_ = true;
        return;
    }
}

bool PageGenerator::placeSummary(Cursor& cursor) {
    const Band& summary = report_.summaryBand();
    if (summaryDone_ || !summary.visible()) {
        return true;
    }
    const BandInstance instance = layoutBand(summary, rowCount_ - 1);
    if (cursor.y + instance.height > cursor.limit && cursor.hasBody) {
        return false;
    }
    place(cursor.page, instance, cursor.y, instance.height);
    cursor.y += instance.height;
    return true;
}

BandInstance PageGenerator::placeWithBreak(Cursor& cursor, BandInstance instance) {
    const Micrometres space = cursor.limit - cursor.y;
    if (instance.height <= space) {
        const Micrometres height = instance.height;
        place(cursor.page, std::move(instance), cursor.y, height);
        cursor.y += height;
        cursor.hasBody = true;
        return {};
    }
    Micrometres cut = findBreak(instance, space);
    if (cut <= 0) {
        if (cursor.hasBody) {
            return instance; // starts on the next page
        }
        // Taller than a whole page and nowhere to break: cut through at the footer.
        cut = std::max<Micrometres>(space, 1);
    }
    place(cursor.page, instance, cursor.y, cut);
    cursor.y += cut;
    cursor.hasBody = true;
    return remainderAfter(instance, cut);
}

Micrometres PageGenerator::findBreak(const BandInstance& instance, Micrometres limit) {
    // A break must cut through no item, leave at least one item above it (something
    // printed on this page) and one below it (something to continue).
    std::vector<Micrometres> candidates{limit};
    for (const BandItem& item : instance.items) {
        if (!item.stretchesWithBand && item.top > 0 && item.top <= limit) {
            candidates.push_back(item.top);
        }
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const Micrometres cut : candidates) {
        bool crosses = false;
        bool above = false;
        bool below = false;
        for (const BandItem& item : instance.items) {
            if (item.stretchesWithBand) {
                continue;
            }
            crosses = crosses || (item.top < cut && item.bottom > cut);
            above = above || item.bottom <= cut;
            below = below || item.top >= cut;
        }
        if (!crosses && above && below) {
            return cut;
        }
    }
    return 0;
}

BandInstance PageGenerator::remainderAfter(const BandInstance& instance, Micrometres cut) {
    // The continued part keeps the band's own top gap above its first item, so continued
    // lines sit in the row as the first ones do.
    Micrometres topGap = instance.height;
    Micrometres firstBelow = instance.height;
    for (const BandItem& item : instance.items) {
        if (item.stretchesWithBand) {
            continue;
        }
        topGap = std::min(topGap, item.top);
        if (item.top >= cut) {
            firstBelow = std::min(firstBelow, item.top);
        }
    }
    const Micrometres shift = std::min(firstBelow, cut) - topGap;
    BandInstance rest;
    rest.height = std::max<Micrometres>(instance.height - shift, 1);
    for (const BandItem& item : instance.items) {
        if (!item.stretchesWithBand && item.top < cut) {
            continue;
        }
        BandItem moved = item;
        if (item.stretchesWithBand) {
            moved.top = 0;
            moved.command.box.top = 0;
        } else {
            moved.top -= shift;
            moved.bottom -= shift;
            moved.command.translate(0, -shift);
        }
        rest.items.push_back(std::move(moved));
    }
    return rest;
}

void PageGenerator::place(Page& page, const BandInstance& instance, Micrometres y, Micrometres height) const {
    place(page, BandInstance(instance), y, height);
}

void PageGenerator::place(Page& page, BandInstance&& instance, Micrometres y, Micrometres height) const {
    const PageSetup& setup = report_.pageSetup();
    const Micrometres originX = setup.marginLeft;
    const Micrometres originY = setup.marginTop + y;
    for (BandItem& item : instance.items) {
        if (item.stretchesWithBand) {
            if (item.top >= height) {
                continue;
            }
            DrawCommand command = std::move(item.command);
            command.box.height = height - item.top;
            command.translate(originX, originY);
            page.add(std::move(command));
        } else if (item.bottom <= height || height == instance.height) {
            DrawCommand command = std::move(item.command);
            command.translate(originX, originY);
            page.add(std::move(command));
        }
    }
}

} // namespace r208::report
