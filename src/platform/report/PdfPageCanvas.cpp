#include "platform/report/PdfPageCanvas.h"

#include "platform/report/PdfDocumentWriter.h"
#include "platform/report/PdfSyntax.h"
#include "platform/report/TextMeasurer.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace r208::report {

namespace {

// A glyph further than this from where the one before left off (device pixels, a
// micrometre at 1200 dpi) gets a correction in the glyph array.
constexpr double placementTolerance = 0.05;
// Corrections are written in tenths of a thousandth of the text size.
constexpr double correctionStep = 0.1;
// The slant given to an upright face asked for italics, and the stroke that thickens a face
// asked for bold, as a share of the text size.
constexpr double syntheticSlant = 0.2;
constexpr double syntheticBoldStroke = 1.0 / 30.0;

} // namespace

PdfPageCanvas::PdfPageCanvas(PdfDocumentWriter& document)
    : document_(document)
    , shapingDevice_(TextMeasurer::deviceOfResolution(document.dpi())) {}

void PdfPageCanvas::beginPage() {
    content_.resize(0);
    content_.append(document_.pageTransform());
    state_ = State();
    saved_.clear();
}

QPaintDevice* PdfPageCanvas::shapingDevice() const {
    return const_cast<QImage*>(&shapingDevice_);
}

void PdfPageCanvas::number(double value) {
    PdfSyntax::appendNumber(content_, value);
    content_.append(' ');
}

void PdfPageCanvas::rectangle(const QRectF& area) {
    number(area.x());
    number(area.y());
    number(area.width());
    number(area.height());
    content_.append("re ");
}

void PdfPageCanvas::setColor(QRgb color, QRgb& current, const char* operatorName) {
    setAlpha(qAlpha(color));
    if ((color & RGB_MASK) == (current & RGB_MASK)) {
        return;
    }
    number(qRed(color) / 255.0);
    number(qGreen(color) / 255.0);
    number(qBlue(color) / 255.0);
    content_.append(operatorName).append('\n');
    current = color;
}

void PdfPageCanvas::setFill(QRgb color) {
    setColor(color, state_.fill, "rg");
}

void PdfPageCanvas::setStroke(QRgb color) {
    setColor(color, state_.stroke, "RG");
}

void PdfPageCanvas::setAlpha(int alpha) {
    if (alpha == state_.alpha) {
        return;
    }
    content_.append('/').append(document_.opacity(alpha)).append(" gs\n");
    state_.alpha = alpha;
}

void PdfPageCanvas::fillRect(const QRectF& area, QRgb color) {
    if (qAlpha(color) == 0) {
        return;
    }
    setFill(color);
    rectangle(area);
    content_.append("f\n");
}

void PdfPageCanvas::strokeRect(const QRectF& area, QRgb color, double penWidth) {
    if (qAlpha(color) == 0) {
        return;
    }
    setStroke(color);
    if (penWidth != state_.lineWidth) {
        number(penWidth);
        content_.append("w\n");
        state_.lineWidth = penWidth;
    }
    rectangle(area);
    content_.append("S\n");
}

void PdfPageCanvas::drawImage(const QRectF& area, const QImage& image, int imageIndex) {
    if (image.isNull() || area.isEmpty()) {
        return;
    }
    const QByteArray name = document_.image(imageIndex, image);
    // The image's unit square, its first row at the top of the area.
    content_.append("q ");
    number(area.width());
    content_.append("0 0 ");
    number(-area.height());
    number(area.x());
    number(area.y() + area.height());
    content_.append("cm /").append(name).append(" Do Q\n");
}

void PdfPageCanvas::pushClip(const QRectF& area) {
    saved_.push_back(state_);
    content_.append("q ");
    rectangle(area);
    content_.append("W n\n");
}

void PdfPageCanvas::popClip() {
    if (saved_.empty()) {
        return;
    }
    content_.append("Q\n");
    state_ = saved_.back();
    saved_.pop_back();
}

void PdfPageCanvas::drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) {
    // Only canvases that refuse glyphs are given text; this one takes glyphs, so text
    // arriving here is laid out once and drawn as glyphs all the same.
    QTextLayout layout(text, font, &shapingDevice_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition({0, 0});
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawGlyphRun(origin - QPointF(0, line.ascent()), run, ink);
    }
}

void PdfPageCanvas::drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink) {
    if (qAlpha(ink) == 0 || run.glyphIndexes().isEmpty()) {
        return;
    }
    const PdfDocumentWriter::FontUse& use = document_.font(run.rawFont());
    if (use.face->embeddable()) {
        showGlyphs(origin, run, ink, use);
    } else {
        drawOutlines(origin, run, ink);
    }
    drawDecorations(origin, run, ink);
}

void PdfPageCanvas::showGlyphs(QPointF origin, const QGlyphRun& run, QRgb ink,
                               const PdfDocumentWriter::FontUse& use) {
    PdfFont& face = *use.face;
    const double size = run.rawFont().pixelSize();
    if (size <= 0) {
        return;
    }
    setFill(ink);
    content_.append("BT /").append(face.resourceName()).append(' ');
    number(size);
    content_.append("Tf\n");
    if (use.emboldened) {
        setStroke(ink);
        number(size * syntheticBoldStroke);
        content_.append("w 2 Tr\n");
        state_.lineWidth = -1; // the text's stroke width is not the frames'
    }
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const double toThousandths = 1000.0 / size;
    double pen = 0;   // where the reader will put the next glyph, device pixels
    double lineY = 0; // the baseline of the line being shown
    bool lineOpen = false;
    bool hexOpen = false;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const double x = origin.x() + positions[i].x();
        const double y = origin.y() + positions[i].y();
        if (!lineOpen || std::abs(y - lineY) > placementTolerance) {
            if (lineOpen) {
                content_.append(hexOpen ? ">]TJ\n" : "]TJ\n");
            }
            // Text space counts upwards; the page's transform counts downwards.
            content_.append("1 0 ");
            number(use.slanted ? syntheticSlant : 0);
            content_.append("-1 ");
            number(x);
            number(y);
            content_.append("Tm [");
            pen = x;
            lineY = y;
            lineOpen = true;
            hexOpen = false;
        } else if (std::abs(pen - x) > placementTolerance) {
            const double correction = std::round((pen - x) * toThousandths / correctionStep) * correctionStep;
            if (hexOpen) {
                content_.append('>');
                hexOpen = false;
            }
            PdfSyntax::appendNumber(content_, correction);
            pen -= correction / toThousandths;
        }
        if (!hexOpen) {
            content_.append('<');
            hexOpen = true;
        }
        const quint32 glyph = glyphs[i];
        PdfSyntax::appendHex16(content_, glyph);
        face.use(glyph);
        pen += face.width(glyph) / toThousandths;
    }
    if (lineOpen) {
        content_.append(hexOpen ? ">]TJ\n" : "]TJ\n");
    }
    if (use.emboldened) {
        content_.append("0 Tr\n");
    }
    content_.append("ET\n");
}

void PdfPageCanvas::drawOutlines(QPointF origin, const QGlyphRun& run, QRgb ink) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        outline.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    }
    if (outline.isEmpty()) {
        return; // spaces only: a fill needs a path
    }
    setFill(ink);
    path(outline);
    content_.append("f\n");
}

void PdfPageCanvas::path(const QPainterPath& outline) {
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        number(element.x);
        number(element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            content_.append("m\n");
            break;
        case QPainterPath::LineToElement:
            content_.append("l\n");
            break;
        case QPainterPath::CurveToElement:
            for (int k = 1; k <= 2 && i + 1 < outline.elementCount(); ++k) {
                const QPainterPath::Element data = outline.elementAt(++i);
                number(data.x);
                number(data.y);
            }
            content_.append("c\n");
            break;
        case QPainterPath::CurveToDataElement:
            content_.append("l\n");
            break;
        }
    }
}

void PdfPageCanvas::drawDecorations(QPointF origin, const QGlyphRun& run, QRgb ink) {
    if (!run.underline() && !run.overline() && !run.strikeOut()) {
        return;
    }
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyphs.last()});
    const double left = origin.x() + positions.first().x();
    const double right = origin.x() + positions.last().x() + (advances.isEmpty() ? 0 : advances.first().x());
    const double baseline = origin.y() + positions.first().y();
    const double thickness = std::max(font.lineThickness(), 1.0);
    const auto line = [&](double y) { fillRect(QRectF(left, y, right - left, thickness), ink); };
    if (run.underline()) {
        line(baseline + std::max(font.underlinePosition(), 1.0) - thickness / 2);
    }
    if (run.overline()) {
        line(baseline - font.ascent());
    }
    if (run.strikeOut()) {
        line(baseline - font.ascent() / 3 - thickness / 2);
    }
}

} // namespace r208::report
