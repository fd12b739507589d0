#pragma once

#include "platform/report/DrawCommand.h"

#include <vector>

namespace r208::report {

// One drawing of an element in one printing of a band, relative to the band's top.
// [top, bottom) is the extent a page break must not cut through. Items that stretch
// with the band (rules) are cut nowhere: each part of a split band draws them again
// over its own height.
struct BandItem {
    DrawCommand command;
    Micrometres top = 0;
    Micrometres bottom = 0;
    bool stretchesWithBand = false;
};

// One printing of a band: its items and its height once grown.
struct BandInstance {
    std::vector<BandItem> items;
    Micrometres height = 0;
};

} // namespace r208::report
