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
    lastFont_ = QRawFont();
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
    // does not show: every line of one face that needs no clip, and whose glyphs read back
    // as its text, joins the gathered runs of its font.
    const QRgb ink = texts_.front()->color;
    for (const DrawCommand* command : texts_) {
        const std::shared_ptr<const ShapedText> shaped = shapedFor(*command);
        const QPointF origin = originOf(*command);
        // A line of several faces is drawn in one go, so its glyphs stay together in the
        // drawing's order: readers join a mark of a fallback face to the letter it sits on.
        const bool readsBack = shaped->readsBack && drawnAsText(canvas, *shaped);
        if (command->clip || !readsBack || shaped->runs.size() > 1) {
            drawOnItsOwn(canvas, *command, *shaped, readsBack, origin, ink);
            continue;
        }
        for (std::size_t i = 0; i < shaped->runs.size(); ++i) {
            const QGlyphRun& run = shaped->runs[i];
            if (hasDecoration(run)) {
                canvas.drawGlyphRun(origin, scaled(run), ink, shaped->characters[i]);
            } else if (layoutToDevice_ == 1.0) {
                gather(run, shaped->characters[i], origin); // no copy of a run drawn as it is
            } else {
                gather(scaled(run), shaped->characters[i], origin);
            }
        }
    }
    drawGathered(canvas, ink);
}

bool PageRenderer::drawnAsText(PageCanvas& canvas, const ShapedText& shaped) {
    for (const QGlyphRun& run : shaped.runs) {
        const QRawFont font = run.rawFont();
        if (font != lastFont_) {
            lastFont_ = font;
            lastFontAsText_ = canvas.drawsAsText(font);
        }
        if (!lastFontAsText_) {
            return false;
        }
    }
    return true;
}

void PageRenderer::drawOnItsOwn(PageCanvas& canvas, const DrawCommand& command, const ShapedText& shaped,
                                bool readsBack, QPointF origin, QRgb ink) {
    if (command.clip) {
        canvas.pushClip(toDevice(command.box));
    }
    if (!readsBack) {
        canvas.beginTextSpan(origin, command.text, shaped);
        for (std::size_t i = 0; i < shaped.runs.size(); ++i) {
            canvas.drawGlyphRun(origin, scaled(shaped.runs[i]), ink, shaped.characters[i]);
        }
        canvas.endTextSpan();
    } else {
        drawLeftToRight(canvas, shaped, origin, ink);
    }
    if (command.clip) {
        canvas.popClip();
    }
}

void PageRenderer::drawLeftToRight(PageCanvas& canvas, const ShapedText& shaped, QPointF origin, QRgb ink) {
    // The glyphs of a line of several faces go down in the order they stand, a piece per
    // face: readers that follow the drawing's order read them as the line they make.
    struct Placed {
        double x;
        std::size_t run;
        qsizetype glyph;
    };
    std::vector<Placed> placed;
    std::vector<QList<quint32>> glyphs;
    std::vector<QList<QPointF>> positions;
    for (std::size_t r = 0; r < shaped.runs.size(); ++r) {
        glyphs.push_back(shaped.runs[r].glyphIndexes());
        positions.push_back(shaped.runs[r].positions());
        for (qsizetype g = 0; g < glyphs[r].size() && g < positions[r].size(); ++g) {
            placed.push_back({positions[r][g].x(), r, g});
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.x < b.x; });
    for (std::size_t from = 0; from < placed.size();) {
        const std::size_t run = placed[from].run;
        std::size_t to = from;
        QGlyphRun piece = shaped.runs[run];
        QList<quint32> pieceGlyphs;
        QList<QPointF> piecePositions;
        std::vector<char32_t> pieceCharacters;
        for (; to < placed.size() && placed[to].run == run; ++to) {
            const qsizetype g = placed[to].glyph;
            pieceGlyphs.append(glyphs[run][g]);
            piecePositions.append(positions[run][g]);
            pieceCharacters.push_back(shaped.characters[run][static_cast<std::size_t>(g)]);
        }
        piece.setGlyphIndexes(pieceGlyphs);
        piece.setPositions(piecePositions);
        canvas.drawGlyphRun(origin, scaled(piece), ink, pieceCharacters);
        from = to;
    }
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

void PageRenderer::gather(const QGlyphRun& run, const std::vector<char32_t>& characters, QPointF origin) {
    const QRawFont font = run.rawFont();
    auto target =
        std::find_if(merged_.begin(), merged_.end(), [&](const MergedRun& m) { return m.font == font; });
    if (target == merged_.end()) {
        merged_.push_back({font, {}, {}, {}});
        target = std::prev(merged_.end());
    }
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    target->glyphs.append(glyphs);
    target->characters.insert(target->characters.end(), characters.begin(), characters.end());
    // No reserve for the exact size: that would copy the gathered places on every line.
    for (const QPointF& position : positions) {
        target->positions.append(origin + position);
    }
}

void PageRenderer::drawGathered(PageCanvas& canvas, QRgb ink) {
    for (MergedRun& merged : merged_) {
        if (merged.glyphs.isEmpty()) {
            continue;
        }
        {
            QGlyphRun run;
            run.setRawFont(merged.font);
            run.setGlyphIndexes(merged.glyphs);
            run.setPositions(merged.positions);
            canvas.drawGlyphRun(QPointF(), run, ink, merged.characters);
        }
        // The run shared the lists until here: cleared now, they keep their room for the next.
        merged.glyphs.clear();
        merged.positions.clear();
        merged.characters.clear();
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
