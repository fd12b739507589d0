#pragma once

#include "platform/report/PageCanvas.h"

#include <QFont>

class QPainter;

namespace r208::report {

// A page canvas over a painter: the screen, a printer, an image. The painter's state is
// saved while the canvas lives and restored when it goes.
class PainterCanvas : public PageCanvas {
public:
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    QPaintDevice* shapingDevice() const override;
    bool takesGlyphRuns() const override;
    void fillRect(const QRectF& area, QRgb color) override;
    void strokeRect(const QRectF& area, QRgb color, double penWidth) override;
    void drawImage(const QRectF& area, const QImage& image, int imageIndex) override;
    using PageCanvas::drawGlyphRun;
    void drawGlyphRun(QPointF origin, const QGlyphRun& run, QRgb ink,
                      const std::vector<char32_t>& characters) override;
    void drawText(QPointF origin, const QFont& font, const QString& text, QRgb ink) override;
    void pushClip(const QRectF& area) override;
    void popClip() override;

private:
    void setInk(QRgb color);

    QPainter& painter_;
    QRgb ink_ = 0;
    bool inkSet_ = false;
    QFont font_;
    bool fontSet_ = false;
};

} // namespace r208::report
