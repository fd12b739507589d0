#include "framework/PreviewButtonImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace r208::framework {

namespace {

constexpr QColor kNavy(0, 0, 128);
constexpr QColor kOutline(64, 64, 64);

using Drawing = std::function<void(QPainter&)>;

// Drawn on a 32 x 32 grid at twice the pixel size, so that it stays sharp when shown at
// 16 or 32 pixels.
QIcon drawnIcon(const Drawing& draw) {
    constexpr int pixels = 64;
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 32.0, pixels / 32.0);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

void triangle(QPainter& painter, double tipX, double baseX) {
    QPainterPath path;
    path.moveTo(tipX, 16);
    path.lineTo(baseX, 6);
    path.lineTo(baseX, 26);
    path.closeSubpath();
    painter.fillPath(path, kNavy);
}

void bar(QPainter& painter, double left) {
    painter.fillRect(QRectF(left, 6, 4, 20), kNavy);
}

} // namespace

QIcon PreviewButtonImages::close() {
    return drawnIcon([](QPainter& painter) {
        // An open door with an arrow leaving through it.
        painter.setPen(QPen(kOutline, 1.5));
        painter.setBrush(QColor(181, 136, 84));
        painter.drawRect(QRectF(4, 3, 15, 26));
        painter.setBrush(QColor(120, 82, 40));
        QPainterPath leaf;
        leaf.moveTo(4, 3);
        leaf.lineTo(12, 7);
        leaf.lineTo(12, 31);
        leaf.lineTo(4, 29);
        leaf.closeSubpath();
        painter.drawPath(leaf);
        painter.setPen(QPen(QColor(190, 20, 20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(16, 16), QPointF(28, 16));
        painter.drawLine(QPointF(23, 11), QPointF(28, 16));
        painter.drawLine(QPointF(23, 21), QPointF(28, 16));
    });
}

QIcon PreviewButtonImages::print() {
    return drawnIcon([](QPainter& painter) {
        painter.setPen(QPen(kOutline, 1.5));
        // Paper going in at the top and coming out at the front.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 3, 14, 10));
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(8, 20, 16, 10));
        painter.setPen(QPen(kNavy, 1));
        for (double y : {23.0, 25.5, 28.0}) {
            painter.drawLine(QPointF(10, y), QPointF(22, y));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 160, 0));
        painter.drawEllipse(QPointF(25, 16), 1.5, 1.5);
    });
}

QIcon PreviewButtonImages::firstPage() {
    return drawnIcon([](QPainter& painter) {
        bar(painter, 5);
        triangle(painter, 10, 26);
    });
}

QIcon PreviewButtonImages::priorPage() {
    return drawnIcon([](QPainter& painter) { triangle(painter, 7, 24); });
}

QIcon PreviewButtonImages::nextPage() {
    return drawnIcon([](QPainter& painter) { triangle(painter, 25, 8); });
}

QIcon PreviewButtonImages::lastPage() {
    return drawnIcon([](QPainter& painter) {
        triangle(painter, 22, 6);
        bar(painter, 23);
    });
}

QIcon PreviewButtonImages::find() {
    return drawnIcon([](QPainter& painter) {
        // A magnifying glass over a line of text.
        painter.setPen(QPen(kNavy, 1.5));
        for (double y : {8.0, 12.0, 16.0}) {
            painter.drawLine(QPointF(3, y), QPointF(14, y));
        }
        painter.setPen(QPen(kOutline, 2.5));
        painter.setBrush(QColor(200, 225, 255, 180));
        painter.drawEllipse(QPointF(15, 13), 8, 8);
        painter.setPen(QPen(QColor(120, 82, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(21, 19), QPointF(28, 27));
    });
}

} // namespace r208::framework
