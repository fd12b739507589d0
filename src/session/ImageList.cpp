#include "session/ImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace r208::session {

namespace {

constexpr int pictureWidth = 48;
constexpr int pictureHeight = 70;

QImage blankPicture() {
    QImage image(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage tyre(const QColor& tread) {
    QImage image = blankPicture();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(tread);
    p.drawRoundedRect(QRectF(6, 4, 36, 62), 10, 10);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    for (int y = 12; y < 62; y += 8) {
        p.drawLine(10, y, 38, y + 4);
    }
    return image;
}

QImage vehicle(const QColor& body) {
    QImage image = blankPicture();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8, 6, 32, 58), 6, 6);
    p.setBrush(QColor(200, 220, 240));
    p.drawRect(QRectF(12, 10, 24, 12));
    p.setBrush(Qt::black);
    for (const QPointF& wheel : {QPointF(6, 16), QPointF(42, 16), QPointF(6, 54), QPointF(42, 54)}) {
        p.drawEllipse(wheel, 4, 6);
    }
    return image;
}

} // namespace

ImageList::ImageList(int width, int height, QList<QImage> images)
    : width_(width)
    , height_(height)
    , images_(std::move(images)) {}

ImageList ImageList::tyres() {
    return {pictureWidth, pictureHeight, {tyre(QColor(60, 60, 60)), tyre(QColor(160, 40, 40))}};
}

ImageList ImageList::vehicles() {
    return {pictureWidth, pictureHeight, {vehicle(QColor(40, 90, 160)), vehicle(QColor(200, 150, 30))}};
}

} // namespace r208::session
