#pragma once

#include "platform/report/Document.h"

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

namespace r208::report {

// The one paint path: draws a page's display list onto any painter (screen, printer,
// PDF, image) at a given scale. It places every run where the generator put it; it
// never measures or breaks text itself.
class PageRenderer {
public:
    // pixelsPerMicrometre: device pixels for one micrometre; origin: the paper's top-left
    // corner in device pixels.
    PageRenderer(const Document& document, double pixelsPerMicrometre, QPointF origin = {});

    // The scale that shows the paper at its real size on a device of that resolution.
    static double scaleFor(double deviceDpi) { return deviceDpi / micrometresPerInch; }

    void paint(QPainter& painter, const Page& page);

private:
    QRectF toDevice(const Box& box) const;
    const QFont& deviceFont(quint16 index, const QPainter& painter);
    void drawText(QPainter& painter, const DrawCommand& command);
    void drawRectangle(QPainter& painter, const DrawCommand& command) const;
    void drawImage(QPainter& painter, const DrawCommand& command) const;

    const Document& document_;
    double scale_;
    QPointF origin_;
    std::vector<QFont> fonts_;
    std::vector<bool> fontReady_;
};

} // namespace r208::report
