#include "platform/report/PageRenderer.h"

#include <QPaintDevice>
#include <QPainter>

namespace r208::report {

PageRenderer::PageRenderer(const Document& document, double pixelsPerMicrometre, QPointF origin)
    : document_(document)
    , scale_(pixelsPerMicrometre)
    , origin_(origin) {}

QRectF PageRenderer::toDevice(const Box& box) const {
    return {origin_.x() + box.left * scale_, origin_.y() + box.top * scale_, box.width * scale_,
            box.height * scale_};
}

const QFont& PageRenderer::deviceFont(quint16 index, const QPainter& painter) {
    if (fonts_.size() != document_.fonts().size()) {
        fonts_.assign(document_.fonts().size(), QFont());
        fontReady_.assign(document_.fonts().size(), false);
    }
    if (!fontReady_[index]) {
        // The font's height in device pixels, expressed in the points the device expects.
        const ReportFont& font = document_.fonts()[index];
        const double pixels = font.pointSize * micrometresPerInch / 72.0 * scale_;
        const int deviceDpi = painter.device()->logicalDpiY();
        fonts_[index] = font.toQFont(pixels * 72.0 / deviceDpi);
        fontReady_[index] = true;
    }
    return fonts_[index];
}

void PageRenderer::paint(QPainter& painter, const Page& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    int currentFont = -1;
    QRgb currentInk = 0;
    bool inkSet = false;
    for (const DrawCommand& command : page.commands()) {
        switch (command.kind) {
        case DrawCommand::Kind::Text:
            if (command.resource != currentFont) {
                painter.setFont(deviceFont(command.resource, painter));
                currentFont = command.resource;
            }
            if (!inkSet || command.color != currentInk) {
                painter.setPen(QColor::fromRgba(command.color));
                currentInk = command.color;
                inkSet = true;
            }
            drawText(painter, command);
            break;
        case DrawCommand::Kind::FillRect:
            painter.fillRect(toDevice(command.box), QColor::fromRgba(command.color));
            break;
        case DrawCommand::Kind::Rectangle:
            drawRectangle(painter, command);
            inkSet = false;
            break;
        case DrawCommand::Kind::Image:
            drawImage(painter, command);
            break;
        }
    }
    painter.restore();
}

void PageRenderer::drawText(QPainter& painter, const DrawCommand& command) {
    const QPointF origin(origin_.x() + command.x * scale_, origin_.y() + command.baseline * scale_);
    if (!command.clip) {
        painter.drawText(origin, command.text);
        return;
    }
    painter.save();
    painter.setClipRect(toDevice(command.box), Qt::IntersectClip);
    painter.drawText(origin, command.text);
    painter.restore();
}

void PageRenderer::drawRectangle(QPainter& painter, const DrawCommand& command) const {
    const QRectF area = toDevice(command.box);
    if (qAlpha(command.color) != 0) {
        painter.fillRect(area, QColor::fromRgba(command.color));
    }
    if (command.penWidth > 0) {
        const double pen = std::max(command.penWidth * scale_, 1.0);
        const double half = pen / 2;
        QPen framePen(QColor::fromRgba(command.penColor), pen);
        framePen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(framePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(half, half, -half, -half));
    }
}

void PageRenderer::drawImage(QPainter& painter, const DrawCommand& command) const {
    if (command.resource >= document_.images().size()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(toDevice(command.box), document_.images()[command.resource]);
    painter.restore();
}

} // namespace r208::report
