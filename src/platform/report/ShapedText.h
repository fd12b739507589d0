#pragma once

#include <QGlyphRun>
#include <utility>
#include <vector>

namespace r208::report {

// A line of text shaped once with one font on one device resolution: its advance and its
// glyphs, placed from an origin on the baseline (one run per font the line needed, more
// than one when characters fall back to another font).
//
// characters, one list per run, one entry per glyph: the character the glyph shows, 0 where
// the shaping does not say (a ligature, a contextual form, a missing glyph). readsBack: each
// glyph shows one character and each character one glyph, and left to right the glyphs
// follow the characters, so a reader putting the glyphs' characters in order gets the text.
struct ShapedText {
    double advance = 0; // device pixels
    std::vector<QGlyphRun> runs;
    std::vector<std::vector<char32_t>> characters;
    bool readsBack = false;
    // For a line that does not read back: where each character (code point) of the text
    // stands, its left edge and width from the origin (device pixels), as the caret moves.
    std::vector<std::pair<double, double>> characterPlaces;
};

} // namespace r208::report
