#include "platform/report/PageRenderer.h"

#include "platform/report/TextMeasurer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace r208::report {

namespace {

// Qt's own engines draw positioned glyphs exactly as they draw shaped text; any other
// engine may need the characters (a platform print engine, a recording device).
bool takesGlyphRuns(const QPaintEngine* engine) {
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

bool hasDecoration(const QGlyphRun& run) {
    return run.underline() || run.overline() || run.strikeOut();
}

} // namespace

PageRenderer::PageRenderer(const Document& document, double pixelsPerMicrometre, QPointF origin)
    : document_(document)
    , scale_(pixelsPerMicrometre)
    , origin_(origin) {}

QRectF PageRenderer::toDevice(const Box& box) const {
    return {origin_.x() + box.left * scale_, origin_.y() + box.top * scale_, box.width * scale_,
            box.height * scale_};
}

QPointF PageRenderer::originOf(const DrawCommand& command) const {
    return {origin_.x() + command.x * scale_, origin_.y() + command.baseline * scale_};
}

void PageRenderer::useDevice(QPainter& painter) {
    QPaintDevice* device = painter.device();
    const bool fontsChanged = fonts_.size() != document_.fonts().size();
    if (device != device_ || device->logicalDpiY() != deviceDpi_ || fontsChanged) {
        device_ = device;
        deviceDpi_ = device->logicalDpiY();
        fonts_.assign(document_.fonts().size(), QFont());
        fontReady_.assign(document_.fonts().size(), false);
        deviceShapes_ = ShapedTextCache();
    }
    glyphRuns_ = takesGlyphRuns(painter.paintEngine());
    measuringResolution_ =
        deviceDpi_ == TextMeasurer::referenceDpi && scale_ == scaleFor(TextMeasurer::referenceDpi);
}

const QFont& PageRenderer::deviceFont(quint16 index) {
    if (!fontReady_[index]) {
        const ReportFont& font = document_.fonts()[index];
        if (measuringResolution_) {
            fonts_[index] = TextMeasurer::referenceFont(font);
        } else {
            // The font's height in device pixels, expressed in the points the device expects.
            const double pixels = font.pointSize * micrometresPerInch / 72.0 * scale_;
            fonts_[index] = font.toQFont(pixels * 72.0 / deviceDpi_);
        }
        fontReady_[index] = true;
    }
    return fonts_[index];
}

void PageRenderer::setInk(QPainter& painter, QRgb color) {
    if (!inkSet_ || color != currentInk_) {
        painter.setPen(QColor::fromRgba(color));
        currentInk_ = color;
        inkSet_ = true;
    }
}

void PageRenderer::paint(QPainter& painter, const Page& page) {
    painter.save();
    useDevice(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    currentFont_ = -1;
    inkSet_ = false;
    for (const DrawCommand& command : page.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            if (!texts_.empty() && texts_.back()->color != command.color) {
                drawTexts(painter);
            }
            texts_.push_back(&command);
            continue;
        }
        drawTexts(painter);
        switch (command.kind) {
        case DrawCommand::Kind::FillRect:
            painter.fillRect(toDevice(command.box), QColor::fromRgba(command.color));
            break;
        case DrawCommand::Kind::Rectangle:
            drawRectangle(painter, command);
            break;
        case DrawCommand::Kind::Image:
            drawImage(painter, command);
            break;
        case DrawCommand::Kind::Text:
            break;
        }
    }
    drawTexts(painter);
    painter.restore();
}

void PageRenderer::drawTexts(QPainter& painter) {
    if (texts_.empty()) {
        return;
    }
    if (glyphRuns_) {
        drawAsGlyphRuns(painter);
    } else {
        drawAsTextItems(painter);
    }
    texts_.clear();
}

void PageRenderer::drawAsTextItems(QPainter& painter) {
    for (const DrawCommand* command : texts_) {
        if (command->resource != currentFont_) {
            painter.setFont(deviceFont(command->resource));
            currentFont_ = command->resource;
        }
        setInk(painter, command->color);
        if (!command->clip) {
            painter.drawText(originOf(*command), command->text);
            continue;
        }
        painter.save();
        painter.setClipRect(toDevice(command->box), Qt::IntersectClip);
        painter.drawText(originOf(*command), command->text);
        painter.restore();
    }
}

void PageRenderer::drawAsGlyphRuns(QPainter& painter) {
    // One colour for the whole stretch, so the order in which its glyphs are laid down
    // does not show: every run that needs no clip joins the gathered runs of its font.
    setInk(painter, texts_.front()->color);
    for (const DrawCommand* command : texts_) {
        const std::shared_ptr<const ShapedText> shaped = shapedFor(*command);
        const QPointF origin = originOf(*command);
        if (command->clip) {
            painter.save();
            painter.setClipRect(toDevice(command->box), Qt::IntersectClip);
            for (const QGlyphRun& run : shaped->runs) {
                painter.drawGlyphRun(origin, run);
            }
            painter.restore();
            continue;
        }
        for (const QGlyphRun& run : shaped->runs) {
            if (hasDecoration(run)) {
                painter.drawGlyphRun(origin, run);
            } else {
                gather(run, origin);
            }
        }
    }
    drawGathered(painter);
}

std::shared_ptr<const ShapedText> PageRenderer::shapedFor(const DrawCommand& command) {
    if (measuringResolution_ && command.shaped) {
        return command.shaped;
    }
    if (!deviceShapes_.hasFont(command.resource)) {
        deviceShapes_.setFont(command.resource, deviceFont(command.resource), device_);
    }
    return deviceShapes_.shape(command.resource, command.text);
}

void PageRenderer::gather(const QGlyphRun& run, QPointF origin) {
    const QRawFont font = run.rawFont();
    auto target =
        std::find_if(merged_.begin(), merged_.end(), [&](const MergedRun& m) { return m.font == font; });
    if (target == merged_.end()) {
        merged_.push_back({font, {}, {}});
        target = std::prev(merged_.end());
    }
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    target->glyphs.append(glyphs);
    target->positions.reserve(target->positions.size() + positions.size());
    for (const QPointF& position : positions) {
        target->positions.append(origin + position);
    }
}

void PageRenderer::drawGathered(QPainter& painter) {
    for (MergedRun& merged : merged_) {
        if (merged.glyphs.isEmpty()) {
            continue;
        }
        QGlyphRun run;
        run.setRawFont(merged.font);
        run.setGlyphIndexes(merged.glyphs);
        run.setPositions(merged.positions);
        painter.drawGlyphRun(QPointF(), run);
        merged.glyphs.clear();
        merged.positions.clear();
    }
}

void PageRenderer::drawRectangle(QPainter& painter, const DrawCommand& command) {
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
        inkSet_ = false;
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
