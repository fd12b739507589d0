#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

namespace r208::report {

// Measures text once, at a fixed high reference resolution that belongs to no output
// device, so that the screen, the printer and the PDF file break lines in the same places.
class TextMeasurer {
public:
    static constexpr int referenceDpi = 1200;

    TextMeasurer();

    struct FontMetrics {
        Micrometres ascent = 0;
        Micrometres descent = 0;
        Micrometres lineHeight = 0;
    };

    // Fonts are addressed by the index they have in the document's font table.
    void setFont(quint16 index, const ReportFont& font);
    const FontMetrics& metrics(quint16 font) const;
    Micrometres width(quint16 font, const QString& text) const;
    // Greedy word wrap into lines no wider than width; a word wider than a whole line is
    // broken between characters. Explicit line breaks are kept.
    QStringList wrap(quint16 font, const QString& text, Micrometres width) const;

private:
    struct Entry {
        std::unique_ptr<QFontMetricsF> fontMetrics;
        FontMetrics metrics;
    };
    const Entry& entry(quint16 font) const;
    void wrapParagraph(const Entry& entry, const QString& paragraph, double widthPx,
                       QStringList& lines) const;
    void breakWord(const Entry& entry, const QString& word, double widthPx, QStringList& lines,
                   QString& current) const;
    Micrometres toMicrometres(double referencePixels) const;

    QImage referenceDevice_;
    std::vector<Entry> entries_;
};

} // namespace r208::report
