#include "platform/report/PdfPageCanvas.h"

#include "platform/report/PdfDocumentWriter.h"
#include "platform/report/PdfSyntax.h"
#include "platform/report/ShapedTextCache.h"
#include "platform/report/TextMeasurer.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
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
    // arriving here is shaped once and drawn as the renderer draws a shaped line.
    ShapedTextCache shapes(1);
    shapes.setFont(0, font, &shapingDevice_);
    const std::shared_ptr<const ShapedText> shaped = shapes.shape(0, text);
    if (!shaped->readsBack) {
        beginTextSpan(origin, text, *shaped);
    }
    for (std::size_t i = 0; i < shaped->runs.size(); ++i) {
        drawGlyphRun(origin, shaped->runs[i], ink, shaped->characters[i]);
    }
    if (!shaped->readsBack) {
        endTextSpan();
    }
}

bool PdfPageCanvas::drawsAsText(const QRawFont& font) {
    return document_.font(font).face->embeddable();
}

void PdfPageCanvas::beginTextSpan(QPointF origin, const QString& text, const ShapedText& shaped) {
    spanOpen_ = true;
    spanOrigin_ = origin;
    spanSize_ = 0;
    spanPieces_.clear();
    const QList<uint> codes = text.toUcs4(); // an unpaired surrogate reads as U+FFFD
    if (shaped.characterPlaces.size() == static_cast<std::size_t>(codes.size())) {
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const auto& [left, width] = shaped.characterPlaces[static_cast<std::size_t>(i)];
            spanPieces_.push_back({left, width, codes[i]});
        }
        return;
    }
    // A line whose glyphs each show one character, in a face that is not drawn as text:
    // each character goes where its glyph stands.
    for (std::size_t r = 0; r < shaped.runs.size() && r < shaped.characters.size(); ++r) {
        const QGlyphRun& run = shaped.runs[r];
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
        for (qsizetype g = 0; g < positions.size() && g < advances.size(); ++g) {
            const char32_t character = shaped.characters[r][static_cast<std::size_t>(g)];
            if (character != 0) {
                spanPieces_.push_back({positions[g].x(), advances[g].x(), character});
            }
        }
    }
    // A face of pictures states the advances of its pictures' own size, not of the size they
    // are drawn at: each character reaches to the next one instead, so readers see the
    // characters side by side.
    std::stable_sort(spanPieces_.begin(), spanPieces_.end(),
                     [](const SpanPiece& a, const SpanPiece& b) { return a.left < b.left; });
    for (std::size_t i = 0; i + 1 < spanPieces_.size(); ++i) {
        const double gap = spanPieces_[i + 1].left - spanPieces_[i].left;
        if (gap > 0) {
            spanPieces_[i].width = gap;
        }
    }
    if (!spanPieces_.empty() && !shaped.runs.empty()) {
        SpanPiece& last = spanPieces_.back();
        last.width = std::min(last.width, shaped.advance - last.left);
    }
}

void PdfPageCanvas::endTextSpan() {
    if (!spanOpen_) {
        return;
    }
    spanOpen_ = false;
    laySpan();
}

void PdfPageCanvas::laySpan() {
    layPieces(spanOrigin_, spanSize_, spanPieces_);
}

void PdfPageCanvas::layPieces(QPointF origin, double size, const std::vector<SpanPiece>& pieces) {
    if (pieces.empty() || size <= 0) {
        return;
    }
    // Each character where the caret puts it (right-to-left text stands right to left, as
    // its glyphs do, and readers turn it back into the text's order), as wide as it shows.
    // The glyphs are blank and filled (render mode 0), which paints nothing: some readers
    // skip text drawn in the invisible mode.
    PdfTextLayer& layer = document_.textLayer();
    content_.append("BT /").append(layer.resourceName()).append(' ');
    number(size);
    content_.append("Tf\n");
    for (const SpanPiece& piece : pieces) {
        content_.append("1 0 0 -1 ");
        number(origin.x() + piece.left);
        number(origin.y());
        content_.append("Tm <");
        PdfSyntax::appendHex16(content_, layer.glyph(piece.character, piece.width * 1000 / size));
        content_.append(">Tj\n");
    }
    content_.append("ET\n");
}

void PdfPageCanvas::drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink,
                                 const std::vector<char32_t>& characters) {
    if (qAlpha(ink) == 0 || run.glyphIndexes().isEmpty()) {
        return;
    }
    const PdfDocumentWriter::FontUse& use = document_.font(run.rawFont());
    if (spanOpen_) {
        // The glyphs do not say what the span shows: they are drawn as shapes, and the
        // span's text is laid over them when it ends.
        drawOutlines(origin, run, ink);
        if (spanSize_ <= 0) {
            spanSize_ = run.rawFont().pixelSize();
        }
    } else if (use.face->embeddable()) {
        showGlyphs(origin, run, ink, use, characters);
    } else {
        drawOutlines(origin, run, ink);
        layCharacters(origin, run, characters);
    }
    drawDecorations(origin, run, ink);
}

void PdfPageCanvas::showGlyphs(QPointF origin, const QGlyphRun& run, QRgb ink,
                               const PdfDocumentWriter::FontUse& use,
                               const std::vector<char32_t>& characters) {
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
    const bool known = characters.size() == static_cast<std::size_t>(glyphs.size());
    std::vector<qsizetype> strays; // glyphs that would read as another character
    const double toThousandths = 1000.0 / size;
    double pen = 0;   // where the reader will put the next glyph, device pixels
    double lineY = 0; // the baseline of the line being shown
    bool lineOpen = false;
    bool hexOpen = false;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const quint32 glyph = glyphs[i];
        if (known && !face.readsAs(glyph, characters[static_cast<std::size_t>(i)])) {
            strays.push_back(i);
            continue;
        }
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
    if (!strays.empty()) {
        drawOutlines(origin, run, ink, strays);
        layCharacters(origin, run, characters, strays);
    }
}

void PdfPageCanvas::drawOutlines(QPointF origin, const QGlyphRun& run, QRgb ink,
                                 const std::vector<qsizetype>& only) {
    if (document_.font(run.rawFont()).face->face().picturesOnly()) {
        drawPictures(origin, run, ink, only);
        return;
    }
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    const auto add = [&](qsizetype i) {
        if (i < glyphs.size() && i < positions.size()) {
            outline.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
        }
    };
    if (only.empty()) {
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            add(i);
        }
    } else {
        std::for_each(only.begin(), only.end(), add);
    }
    if (outline.isEmpty()) {
        return; // spaces only: a fill needs a path
    }
    setFill(ink);
    path(outline);
    content_.append("f\n");
}

int PdfPageCanvas::pictureIndex(const QRawFont& font, quint32 glyph, QRectF& area) {
    // Document images past those of the report's own table.
    constexpr int firstGlyphPicture = 1 << 24;
    const auto key =
        std::make_pair(font.fontTable("head").mid(8, 28) + QByteArray::number(font.pixelSize()), glyph);
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        area = found->second.area;
        return found->second.index;
    }
    Picture picture;
    picture.index = firstGlyphPicture + static_cast<int>(pictures_.size());
    // Pictures have no outline to take a box from: the line's height, as wide (emoji are
    // square).
    const double height = font.ascent() + font.descent();
    picture.area = QRectF(0, -font.ascent(), height, height);
    pictures_.emplace(key, picture);
    area = picture.area;
    return picture.index;
}

void PdfPageCanvas::drawPictures(QPointF origin, const QGlyphRun& run, QRgb ink,
                                 const std::vector<qsizetype>& only) {
    // A face of pictures (colour emoji) is drawn as it paints on a screen, each glyph one
    // image the document keeps once.
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const auto draw = [&](qsizetype i) {
        if (i >= glyphs.size() || i >= positions.size()) {
            return;
        }
        QRectF area;
        const int index = pictureIndex(font, glyphs[i], area);
        if (area.isEmpty()) {
            return; // a blank glyph
        }
        const QSize pixels(std::max(1, qCeil(area.width())), std::max(1, qCeil(area.height())));
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setPen(QColor::fromRgba(ink));
            QGlyphRun one;
            one.setRawFont(font);
            one.setGlyphIndexes({glyphs[i]});
            one.setPositions({-area.topLeft()});
            painter.drawGlyphRun(QPointF(), one);
        }
        drawImage(area.translated(origin + positions[i]), picture, index);
    };
    if (only.empty()) {
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            draw(i);
        }
    } else {
        std::for_each(only.begin(), only.end(), draw);
    }
}

void PdfPageCanvas::layCharacters(QPointF origin, const QGlyphRun& run,
                                  const std::vector<char32_t>& characters,
                                  const std::vector<qsizetype>& only) {
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    std::vector<SpanPiece> pieces;
    const auto lay = [&](qsizetype i) {
        const auto at = static_cast<std::size_t>(i);
        if (at < characters.size() && characters[at] != 0 && i < positions.size() && i < advances.size()) {
            pieces.push_back({positions[i].x(), advances[i].x(), characters[at]});
        }
    };
    if (only.empty()) {
        for (qsizetype i = 0; i < positions.size(); ++i) {
            lay(i);
        }
    } else {
        std::for_each(only.begin(), only.end(), lay);
    }
    if (!positions.isEmpty()) {
        layPieces(QPointF(origin.x(), origin.y() + positions.first().y()), run.rawFont().pixelSize(), pieces);
    }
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
