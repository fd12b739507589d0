#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/ShapedTextCache.h"
#include "platform/report/Units.h"

#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

namespace r208::report {

// Measures text once, at a fixed high reference resolution that belongs to no output
// device, so that the screen, the printer and the PDF file break lines in the same places.
// Each text is shaped once (see ShapedTextCache): wrapping measures with the cached
// advances and the runs it places carry their glyphs to the renderer.
class TextMeasurer {
public:
    static constexpr int referenceDpi = 1200;

    TextMeasurer();
    // The cache keeps the address of the reference device.
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    struct FontMetrics {
        Micrometres ascent = 0;
        Micrometres descent = 0;
        Micrometres lineHeight = 0;
    };

    // Fonts are addressed by the index they have in the document's font table.
    void setFont(quint16 index, const ReportFont& font);
    // The font a run of that report font is shaped with at the reference resolution.
    static QFont referenceFont(const ReportFont& font) { return font.toQFont(font.pointSize); }
    // A one-pixel image claiming the given resolution: the device text is shaped on for an
    // output of that resolution that has no paint device of its own.
    static QImage deviceOfResolution(int dpi);
    const FontMetrics& metrics(quint16 font) const;
    Micrometres width(quint16 font, const QString& text) const;
    // Greedy word wrap into lines no wider than width; a word wider than a whole line is
    // broken between characters. Explicit line breaks (line feeds, line and paragraph
    // separators) are kept.
    QStringList wrap(quint16 font, const QString& text, Micrometres width) const;
    // The line shaped at the reference resolution, to be drawn by the renderer.
    std::shared_ptr<const ShapedText> shape(quint16 font, const QString& text) const;
    // The width of a shaped line: the same as width() of its text.
    Micrometres width(const ShapedText& shaped) const { return toMicrometres(shaped.advance); }

private:
    struct Entry {
        bool registered = false;
        FontMetrics metrics;
    };
    const Entry& entry(quint16 font) const;
    double advance(quint16 font, const QString& text) const;
    void wrapParagraph(quint16 font, const QString& paragraph, double widthPx, QStringList& lines) const;
    void breakWord(quint16 font, const QString& word, double widthPx, QStringList& lines,
                   QString& current) const;
    Micrometres toMicrometres(double referencePixels) const;

    QImage referenceDevice_;
    std::vector<Entry> entries_;
    // Measuring is logically const; the cache only remembers what it already worked out.
    mutable ShapedTextCache shapes_;
};

} // namespace r208::report
