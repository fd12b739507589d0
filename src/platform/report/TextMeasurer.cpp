/*
 * Measures and wraps text in pixels of a 1200 dpi reference image and hands the results out in
 * micrometres. A font must go through setFont before its index is used: the public measuring calls
 * check it through entry(), which throws, and the private helpers rely on that check. wrap cuts
 * the text at explicit breaks, wrapParagraph fills lines word by word and breakWord splits a word
 * too wide for a line, all appending to one list.
 */
#include "platform/report/TextMeasurer.h"

#include "platform/core/Error.h"

namespace r208::report {

QImage TextMeasurer::deviceOfResolution(int dpi) {
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

TextMeasurer::TextMeasurer()
    : referenceDevice_(deviceOfResolution(referenceDpi)) {}

void TextMeasurer::setFont(quint16 index, const ReportFont& font) {
    // Setting index 3 first also creates entries 0 to 2; they stay unregistered, so entry() still
    // rejects them.
    if (entries_.size() <= index) {
        entries_.resize(index + 1u);
    }
    shapes_.setFont(index, referenceFont(font), &referenceDevice_);
    const QFontMetricsF& fontMetrics = shapes_.fontMetrics(index);
    Entry& target = entries_[index];
    target.registered = true;
    target.metrics.ascent = toMicrometres(fontMetrics.ascent());
    target.metrics.descent = toMicrometres(fontMetrics.descent());
    target.metrics.lineHeight = toMicrometres(fontMetrics.lineSpacing());
}

const TextMeasurer::Entry& TextMeasurer::entry(quint16 font) const {
    if (font >= entries_.size() || !entries_[font].registered) {
        throw Error(QStringLiteral("Fonte %1 não registrada para medição").arg(font));
    }
    return entries_[font];
}

const TextMeasurer::FontMetrics& TextMeasurer::metrics(quint16 font) const {
    return entry(font).metrics;
}

double TextMeasurer::advance(quint16 font, const QString& text) const {
    return shapes_.advance(font, text);
}

Micrometres TextMeasurer::width(quint16 font, const QString& text) const {
    entry(font);
    return toMicrometres(advance(font, text));
}

std::shared_ptr<const ShapedText> TextMeasurer::shape(quint16 font, const QString& text) const {
    entry(font);
    return shapes_.shape(font, text);
}

QStringList TextMeasurer::wrap(quint16 font, const QString& text, Micrometres width) const {
    entry(font);
    const double widthPx = width * referenceDpi / double(micrometresPerInch);
    QStringList lines;
    // A line or paragraph separator breaks the line as a line feed does.
    qsizetype start = 0;
    // The loop runs one step past the last character so that the text after the last break is a
    // paragraph too: a text ending in a line feed gets a final empty line, and empty text gives
    // one empty line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QLatin1Char('\n') || text[i] == QChar(0x2028) ||
            text[i] == QChar(0x2029)) {
            wrapParagraph(font, text.sliced(start, i - start), widthPx, lines);
            start = i + 1;
        }
    }
    return lines;
}

void TextMeasurer::wrapParagraph(quint16 font, const QString& paragraph, double widthPx,
                                 QStringList& lines) const {
    QString trimmed = paragraph;
    if (trimmed.endsWith(QLatin1Char('\r'))) {
        trimmed.chop(1);
    }
    // Most paragraphs fit on one line and that line is drawn: shaping it whole now gives
    // its glyphs with its width.
    if (shape(font, trimmed)->advance <= widthPx) {
        lines.append(trimmed);
        return;
    }
    // Runs of spaces shrink to one here, while a paragraph that fitted whole above keeps its
    // spaces.
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString current;
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (advance(font, candidate) <= widthPx) {
            current = candidate;
            continue;
        }
        if (!current.isEmpty()) {
            lines.append(current);
            current.clear();
        }
        if (advance(font, word) <= widthPx) {
            current = word;
        } else {
            // The tail of the word stays in current, so the next word can follow it on the same
            // line.
            breakWord(font, word, widthPx, lines, current);
        }
    }
    // A paragraph of spaces alone has no words and still takes one empty line.
    if (!current.isEmpty() || words.isEmpty()) {
        lines.append(current);
    }
}

void TextMeasurer::breakWord(quint16 font, const QString& word, double widthPx, QStringList& lines,
                             QString& current) const {
    QString piece;
    for (const QChar character : word) {
        const QString candidate = piece + character;
        // The first character is taken whatever its width, so a very narrow column still gets one
        // character a line and no empty piece.
        if (!piece.isEmpty() && advance(font, candidate) > widthPx) {
            lines.append(piece);
            piece = QString(character);
        } else {
            piece = candidate;
        }
    }
    current = piece;
}

// At 1200 pixels an inch, 1200 pixels give 25400 and a single pixel 21.17, rounded to 21.
Micrometres TextMeasurer::toMicrometres(double referencePixels) const {
    return static_cast<Micrometres>(std::lround(referencePixels * micrometresPerInch / referenceDpi));
}

} // namespace r208::report
