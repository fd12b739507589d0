#pragma once

#include "platform/report/ShapedText.h"
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <QString>
#include <vector>

class QFont;
class QGlyphRun;
class QImage;
class QPaintDevice;
class QRawFont;

namespace r208::report {

// What the page renderer draws on: a painter on a screen, printer or image, or a PDF page
// written directly. Coordinates are device pixels from the paper's top-left corner.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // The device whose resolution text is shaped for on this canvas; it stays the same
    // object for as long as the canvas does.
    virtual QPaintDevice* shapingDevice() const = 0;
    // Whether the canvas takes positioned glyphs (otherwise it is given each run's text).
    virtual bool takesGlyphRuns() const = 0;

    virtual void fillRect(const QRectF& area, QRgb color) = 0;
    // A frame whose pen of the given width is centred on the edges of area.
    virtual void strokeRect(const QRectF& area, QRgb color, double penWidth) = 0;
    // imageIndex names the image in the document's table, so that a canvas can keep one
    // copy of an image drawn on many pages.
    virtual void drawImage(const QRectF& area, const QImage& image, int imageIndex) = 0;
    // characters: empty, or one per glyph, the character the glyph shows (0 where unknown),
    // for a canvas that keeps the text as well as the drawing (a PDF page).
    virtual void drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink,
                              const std::vector<char32_t>& characters) = 0;
    void drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink) { drawGlyphRun(origin, run, ink, {}); }
    // Whether glyphs of that font go into the drawing as text its readers can read back
    // (otherwise as shapes or pictures, which need a span to say what they show).
    virtual bool drawsAsText(const QRawFont& font) {
        Q_UNUSED(font)
        return true;
    }
    // The glyphs drawn until endTextSpan() show the text of shaped, drawn from origin, which
    // their own characters do not tell (the order or the number of glyphs differs from the
    // characters'). Spans do not nest.
    virtual void beginTextSpan(QPointF origin, const QString& text, const ShapedText& shaped) {
        Q_UNUSED(origin)
        Q_UNUSED(text)
        Q_UNUSED(shaped)
    }
    virtual void endTextSpan() {}
    virtual void drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) = 0;

    // Drawing until the matching popClip is cut at area's edges.
    virtual void pushClip(const QRectF& area) = 0;
    virtual void popClip() = 0;
};

} // namespace r208::report
