#pragma once

#include <QGlyphRun>
#include <vector>

namespace r208::report {

// A line of text shaped once with one font on one device resolution: its advance and its
// glyphs, placed from an origin on the baseline (one run per font the line needed, more
// than one when characters fall back to another font).
struct ShapedText {
    double advance = 0; // device pixels
    std::vector<QGlyphRun> runs;
};

} // namespace r208::report
