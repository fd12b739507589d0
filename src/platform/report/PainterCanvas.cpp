#include "platform/report/PainterCanvas.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>

namespace r208::report {

PainterCanvas::PainterCanvas(QPainter& painter)
    : painter_(painter) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterCanvas::~PainterCanvas() {
    painter_.restore();
}

QPaintDevice* PainterCanvas::shapingDevice() const {
    return painter_.device();
}

bool PainterCanvas::takesGlyphRuns() const {
    // Qt's own engines draw positioned glyphs exactly as they draw shaped text; any other
    // engine may need the characters (a platform print engine, a recording device).
    const QPaintEngine* engine = painter_.paintEngine();
    if (!engine) {
        return false;
    }
    switch (engine->type()) {
    case QPaintEngine::Raster:
    case QPaintEngine::Pdf:
    case QPaintEngine::OpenGL2:
        return true;
    default:
        return false;
    }
}

void PainterCanvas::setInk(QRgb color) {
    if (!inkSet_ || color != ink_) {
        painter_.setPen(QColor::fromRgba(color));
        ink_ = color;
        inkSet_ = true;
    }
}

void PainterCanvas::fillRect(const QRectF& area, QRgb color) {
    painter_.fillRect(area, QColor::fromRgba(color));
}

void PainterCanvas::strokeRect(const QRectF& area, QRgb color, double penWidth) {
    QPen framePen(QColor::fromRgba(color), penWidth);
    framePen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(framePen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(area);
    inkSet_ = false;
}

void PainterCanvas::drawImage(const QRectF& area, const QImage& image, int /*imageIndex*/) {
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(area, image);
    painter_.restore();
}

void PainterCanvas::drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink,
                                 const std::vector<char32_t>& /*characters*/) {
    setInk(ink);
    painter_.drawGlyphRun(origin, run);
}

void PainterCanvas::drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) {
    if (!fontSet_ || font != font_) {
        painter_.setFont(font);
        font_ = font;
        fontSet_ = true;
    }
    setInk(ink);
    painter_.drawText(origin, text);
}

void PainterCanvas::pushClip(const QRectF& area) {
    painter_.save();
    painter_.setClipRect(area, Qt::IntersectClip);
}

void PainterCanvas::popClip() {
    painter_.restore();
    // The pen and font set inside the clip went with it.
    inkSet_ = false;
    fontSet_ = false;
}

} // namespace r208::report
