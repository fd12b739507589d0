#pragma once

#include "platform/report/PageCanvas.h"
#include "platform/report/PdfDocumentWriter.h"

#include <QByteArray>
#include <QImage>
#include <map>
#include <vector>

class QPainterPath;

namespace r208::report {

// A page of a PDF document as a canvas: the drawing becomes the page's content stream,
// text as glyphs of the document's embedded faces, each line started once and its glyphs
// shown in one array with a correction only where a glyph does not sit where the one
// before left off; each glyph is noted for the character it showed, so readers get the text
// back. Glyphs of a face that is not embedded (its licence, CFF outlines) are drawn as
// outlines, those of a face of pictures (colour emoji) as images, and so are the glyphs of a
// text span: their text is laid over them in the document's text layer (PdfTextLayer).
class PdfPageCanvas : public PageCanvas {
public:
    explicit PdfPageCanvas(PdfDocumentWriter& document);

    // Starts a new page's content (the previous one is dropped).
    void beginPage();
    const QByteArray& content() const noexcept { return content_; }

    QPaintDevice* shapingDevice() const override;
    bool takesGlyphRuns() const override { return true; }
    void fillRect(const QRectF& area, QRgb color) override;
    void strokeRect(const QRectF& area, QRgb color, double penWidth) override;
    void drawImage(const QRectF& area, const QImage& image, int imageIndex) override;
    using PageCanvas::drawGlyphRun;
    void drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink,
                      const std::vector<char32_t>& characters) override;
    bool drawsAsText(const QRawFont& font) override;
    void beginTextSpan(QPointF origin, const QString& text, const ShapedText& shaped) override;
    void endTextSpan() override;
    void drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) override;
    void pushClip(const QRectF& area) override;
    void popClip() override;

private:
    // What the content stream has set so far, so that nothing is set twice.
    struct State {
        QRgb fill = qRgb(0, 0, 0);
        QRgb stroke = qRgb(0, 0, 0);
        double lineWidth = 1;
        int alpha = 255;
    };

    void number(double value);
    void rectangle(const QRectF& area);
    void setColor(QRgb color, QRgb& current, const char* operatorName);
    void setFill(QRgb color);
    void setStroke(QRgb color);
    void setAlpha(int alpha);

    void showGlyphs(QPointF origin, const QGlyphRun& run, QRgb ink, const PdfDocumentWriter::FontUse& use,
                    const std::vector<char32_t>& characters);
    void drawOutlines(QPointF origin, const QGlyphRun& run, QRgb ink,
                      const std::vector<qsizetype>& only = {});
    void layCharacters(QPointF origin, const QGlyphRun& run, const std::vector<char32_t>& characters,
                       const std::vector<qsizetype>& only = {});
    struct SpanPiece {
        double left = 0; // from the origin, device pixels
        double width = 0;
        char32_t character = 0;
    };
    void laySpan();
    void layPieces(QPointF origin, double size, const std::vector<SpanPiece>& pieces);
    void drawDecorations(QPointF origin, const QGlyphRun& run, QRgb ink);
    void path(const QPainterPath& outline);
    void drawPictures(QPointF origin, const QGlyphRun& run, QRgb ink, const std::vector<qsizetype>& only);
    int pictureIndex(const QRawFont& font, quint32 glyph, QRectF& area);

    PdfDocumentWriter& document_;
    QImage shapingDevice_;
    QByteArray content_;
    State state_;
    std::vector<State> saved_;
    bool spanOpen_ = false;
    QPointF spanOrigin_;
    std::vector<SpanPiece> spanPieces_;
    double spanSize_ = 0;
    struct Picture {
        int index = 0;
        QRectF area; // from the glyph's origin, device pixels
    };
    std::map<std::pair<QByteArray, quint32>, Picture> pictures_; // by face and glyph
};

} // namespace r208::report
