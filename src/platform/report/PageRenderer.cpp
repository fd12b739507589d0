#include "platform/report/PageRenderer.h"

#include "platform/report/PainterCanvas.h"
#include "platform/report/TextMeasurer.h"

#include <QPaintDevice>
#include <QPainter>

namespace r208::report {

namespace {

bool hasDecoration(const QGlyphRun& run) {
    return run.underline() || run.overline() || run.strikeOut();
}

} // namespace

PageRenderer::PageRenderer(const Document& document, double pixelsPerMicrometre, QPointF origin)
    : document_(document)
    , scale_(pixelsPerMicrometre)
    , origin_(origin)
    , layoutToDevice_(pixelsPerMicrometre / scaleFor(TextMeasurer::referenceDpi))
    , measuringDevice_(TextMeasurer::deviceOfResolution(TextMeasurer::referenceDpi)) {}

QRectF PageRenderer::toDevice(const Box& box) const {
    return {origin_.x() + box.left * scale_, origin_.y() + box.top * scale_, box.width * scale_,
            box.height * scale_};
}

QPointF PageRenderer::originOf(const DrawCommand& command) const {
    return {origin_.x() + command.x * scale_, origin_.y() + command.baseline * scale_};
}

void PageRenderer::useCanvas(const PageCanvas& canvas) {
    QPaintDevice* device = canvas.shapingDevice();
    const bool fontsChanged = fonts_.size() != document_.fonts().size();
    if (device != device_ || device->logicalDpiY() != deviceDpi_ || fontsChanged) {
        device_ = device;
        deviceDpi_ = device->logicalDpiY();
        fonts_.assign(document_.fonts().size(), QFont());
        fontReady_.assign(document_.fonts().size(), false);
    }
    glyphRuns_ = canvas.takesGlyphRuns();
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

void PageRenderer::paint(QPainter& painter, const Page& page) {
    PainterCanvas canvas(painter);
    paint(canvas, page);
}

void PageRenderer::paint(PageCanvas& canvas, const Page& page) {
    useCanvas(canvas);
    // A canvas that failed half-way through the last page (a PDF whose file refused an
    // image) left that page's runs gathered here.
    texts_.clear();
    merged_.clear();
    for (const DrawCommand& command : page.commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            if (!texts_.empty() && texts_.back()->color != command.color) {
                drawTexts(canvas);
            }
            texts_.push_back(&command);
            continue;
        }
        drawTexts(canvas);
        switch (command.kind) {
        case DrawCommand::Kind::FillRect:
            canvas.fillRect(toDevice(command.box), command.color);
            break;
        case DrawCommand::Kind::Rectangle:
            drawRectangle(canvas, command);
            break;
        case DrawCommand::Kind::Image:
            drawImage(canvas, command);
            break;
        case DrawCommand::Kind::Text:
            break;
        }
    }
    drawTexts(canvas);
}

void PageRenderer::drawTexts(PageCanvas& canvas) {
    if (texts_.empty()) {
        return;
    }
    if (glyphRuns_) {
        drawAsGlyphRuns(canvas);
    } else {
        drawAsTextItems(canvas);
    }
    texts_.clear();
}

void PageRenderer::drawAsTextItems(PageCanvas& canvas) {
    for (const DrawCommand* command : texts_) {
        const QFont& font = deviceFont(command->resource);
        if (!command->clip) {
            canvas.drawText(originOf(*command), font, command->text, command->color);
            continue;
        }
        canvas.pushClip(toDevice(command->box));
        canvas.drawText(originOf(*command), font, command->text, command->color);
        canvas.popClip();
    }
}

void PageRenderer::drawAsGlyphRuns(PageCanvas& canvas) {
    // One colour for the whole stretch, so the order in which its glyphs are laid down
    // does not show: every run that needs no clip joins the gathered runs of its font.
    const QRgb ink = texts_.front()->color;
    for (const DrawCommand* command : texts_) {
        const std::shared_ptr<const ShapedText> shaped = shapedFor(*command);
        const QPointF origin = originOf(*command);
        if (command->clip) {
            canvas.pushClip(toDevice(command->box));
            for (const QGlyphRun& run : shaped->runs) {
                canvas.drawGlyphRun(origin, scaled(run), ink);
            }
            canvas.popClip();
            continue;
        }
        for (const QGlyphRun& run : shaped->runs) {
            if (hasDecoration(run)) {
                canvas.drawGlyphRun(origin, scaled(run), ink);
            } else {
                gather(scaled(run), origin);
            }
        }
    }
    drawGathered(canvas, ink);
}

std::shared_ptr<const ShapedText> PageRenderer::shapedFor(const DrawCommand& command) {
    if (command.shaped) {
        return command.shaped;
    }
    if (!layoutShapes_.hasFont(command.resource)) {
        layoutShapes_.setFont(command.resource,
                              TextMeasurer::referenceFont(document_.fonts()[command.resource]),
                              &measuringDevice_);
    }
    return layoutShapes_.shape(command.resource, command.text);
}

const QRawFont& PageRenderer::scaledFont(const QRawFont& font) {
    for (const auto& [layout, device] : scaledFonts_) {
        if (layout == font) {
            return device;
        }
    }
    QRawFont device = font;
    device.setPixelSize(font.pixelSize() * layoutToDevice_);
    scaledFonts_.emplace_back(font, device);
    return scaledFonts_.back().second;
}

QGlyphRun PageRenderer::scaled(const QGlyphRun& run) {
    if (layoutToDevice_ == 1.0) {
        return run;
    }
    QGlyphRun result = run;
    result.setRawFont(scaledFont(run.rawFont()));
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions) {
        position *= layoutToDevice_;
    }
    result.setPositions(positions);
    return result;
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

void PageRenderer::drawGathered(PageCanvas& canvas, QRgb ink) {
    for (MergedRun& merged : merged_) {
        if (merged.glyphs.isEmpty()) {
            continue;
        }
        QGlyphRun run;
        run.setRawFont(merged.font);
        run.setGlyphIndexes(merged.glyphs);
        run.setPositions(merged.positions);
        canvas.drawGlyphRun(QPointF(), run, ink);
        merged.glyphs.clear();
        merged.positions.clear();
    }
}

void PageRenderer::drawRectangle(PageCanvas& canvas, const DrawCommand& command) {
    const QRectF area = toDevice(command.box);
    if (qAlpha(command.color) != 0) {
        canvas.fillRect(area, command.color);
    }
    if (command.penWidth > 0) {
        const double pen = std::max(command.penWidth * scale_, 1.0);
        const double half = pen / 2;
        canvas.strokeRect(area.adjusted(half, half, -half, -half), command.penColor, pen);
    }
}

void PageRenderer::drawImage(PageCanvas& canvas, const DrawCommand& command) const {
    if (command.resource >= document_.images().size()) {
        return;
    }
    canvas.drawImage(toDevice(command.box), document_.images()[command.resource], command.resource);
}

} // namespace r208::report
