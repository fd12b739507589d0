#pragma once

#include "platform/report/Document.h"
#include "platform/report/ShapedTextCache.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <vector>

class QPainter;
class QPaintDevice;

namespace r208::report {

class PageCanvas;

// The one paint path: draws a page's display list onto any canvas (a painter on the
// screen, a printer or an image, or a PDF page) at a given scale. It places every run where
// the generator put it; it never measures or breaks text itself.
//
// Text is drawn as glyph runs: the glyphs each run was shaped into during layout, at the
// places the layout measured, scaled to the device (a PDF file and a 1200 dpi printer take
// them as they are). So a text drawn on the screen at any zoom is exactly as wide as on
// paper and never runs past the edge its element gives it, as a text shaped again with the
// screen's hinted metrics would. Consecutive runs of one colour are drawn together, one glyph
// run per font, each glyph at its own place. Canvases that want text rather than glyphs (a
// recording device, a platform's own print engine) are given each run's text.
class PageRenderer {
public:
    // pixelsPerMicrometre: device pixels for one micrometre; origin: the paper's top-left
    // corner in device pixels.
    PageRenderer(const Document& document, double pixelsPerMicrometre, QPointF origin = {});
    // The shaping cache keeps the address of the renderer's own measuring device.
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // The scale that shows the paper at its real size on a device of that resolution.
    static double scaleFor(double deviceDpi) { return deviceDpi / micrometresPerInch; }

    void paint(QPainter& painter, const Page& page);
    void paint(PageCanvas& canvas, const Page& page);

private:
    // The glyphs of one font gathered from several runs.
    struct MergedRun {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        std::vector<char32_t> characters;
    };

    void useCanvas(const PageCanvas& canvas);
    QRectF toDevice(const Box& box) const;
    QPointF originOf(const DrawCommand& command) const;
    const QFont& deviceFont(quint16 index);
    void drawTexts(PageCanvas& canvas);
    void drawAsTextItems(PageCanvas& canvas);
    void drawAsGlyphRuns(PageCanvas& canvas);
    bool drawnAsText(PageCanvas& canvas, const ShapedText& shaped);
    void drawOnItsOwn(PageCanvas& canvas, const DrawCommand& command, const ShapedText& shaped,
                      bool readsBack, QPointF origin, QRgb ink);
    void drawLeftToRight(PageCanvas& canvas, const ShapedText& shaped, QPointF origin, QRgb ink);
    std::shared_ptr<const ShapedText> shapedFor(const DrawCommand& command);
    // The layout's run at this renderer's scale.
    QGlyphRun scaled(const QGlyphRun& run);
    const QRawFont& scaledFont(const QRawFont& font);
    void gather(const QGlyphRun& run, const std::vector<char32_t>& characters, QPointF origin);
    void drawGathered(PageCanvas& canvas, QRgb ink);
    void drawRectangle(PageCanvas& canvas, const DrawCommand& command);
    void drawImage(PageCanvas& canvas, const DrawCommand& command) const;

    const Document& document_;
    double scale_;
    QPointF origin_;
    QPaintDevice* device_ = nullptr;
    int deviceDpi_ = 0;
    bool glyphRuns_ = false;           // the canvas takes positioned glyphs
    bool measuringResolution_ = false; // the runs' own glyphs fit this device
    double layoutToDevice_ = 1;        // device pixels per pixel of the measuring resolution
    std::vector<QFont> fonts_;
    std::vector<bool> fontReady_;
    // Runs read back without their glyphs (an archive) are shaped as the layout shapes.
    QImage measuringDevice_;
    ShapedTextCache layoutShapes_;
    std::vector<std::pair<QRawFont, QRawFont>> scaledFonts_; // layout's font, same at this scale
    std::vector<const DrawCommand*> texts_; // consecutive text runs of one colour, not yet drawn
    std::vector<MergedRun> merged_;
    QRawFont lastFont_; // the font the canvas last said it draws as text or not, and what it said
    bool lastFontAsText_ = true;
};

} // namespace r208::report
