#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

class QFont;
class QGlyphRun;
class QImage;
class QPaintDevice;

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
    virtual void drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink) = 0;
    virtual void drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) = 0;

    // Drawing until the matching popClip is cut at area's edges.
    virtual void pushClip(const QRectF& area) = 0;
    virtual void popClip() = 0;
};

} // namespace r208::report
