#include "platform/report/TextElement.h"

#include "platform/report/Document.h"
#include "platform/report/TextMeasurer.h"

namespace r208::report {

void TextElement::prepare(Document& document, TextMeasurer& measurer, const DataPipeline&) {
    fontIndex_ = document.fontIndex(font_);
    measurer.setFont(fontIndex_, font_);
}

Micrometres TextElement::alignedX(Micrometres textWidth) const {
    // A line wider than its element keeps its start and is cut at the far edge: a centred
    // date with a time of day still shows its day.
    if (textWidth > box().width) {
        return box().left;
    }
    if (alignment_ & Qt::AlignRight) {
        return box().right() - textWidth;
    }
    if (alignment_ & Qt::AlignHCenter) {
        return box().left + (box().width - textWidth) / 2;
    }
    return box().left;
}

Box TextElement::grownAround(Micrometres textWidth) const {
    Box grown = box();
    grown.width = textWidth;
    if (alignment_ & Qt::AlignRight) {
        grown.left = box().right() - textWidth;
    } else if (alignment_ & Qt::AlignHCenter) {
        grown.left = box().left + (box().width - textWidth) / 2;
    }
    return grown;
}

DrawCommand TextElement::run(const QString& line, Micrometres lineTop, const LayoutContext& context) const {
    const auto& metrics = context.measurer.metrics(fontIndex_);
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.resource = fontIndex_;
    command.color = color_.rgba();
    command.text = line;
    command.shaped = context.measurer.shape(fontIndex_, line);
    const Micrometres width = context.measurer.width(*command.shaped);
    const bool wider = width > box().width;
    const Box area = wider && growsToFitText() ? grownAround(width) : box();
    command.x = area == box() ? alignedX(width) : area.left;
    command.baseline = lineTop + metrics.ascent;
    command.box = {area.left, lineTop, area.width, std::max(area.height, metrics.lineHeight)};
    command.clip = width > area.width;
    return command;
}

Micrometres TextElement::layout(const LayoutContext& context, std::vector<BandItem>& items) const {
    QString content = text(context);
    if (content.isEmpty()) {
        return box().bottom();
    }
    const Micrometres lineHeight = context.measurer.metrics(fontIndex_).lineHeight;
    if (!wordWrap_) {
        // One line: its breaks, line and paragraph separators too, show as spaces.
        for (const char16_t separator : {u'\n', u'\u2028', u'\u2029'}) {
            content.replace(QChar(separator), QLatin1Char(' '));
        }
        items.push_back({run(content, box().top, context), box().top,
                         std::max(box().bottom(), box().top + lineHeight), false});
        return box().bottom();
    }
    const QStringList lines = context.measurer.wrap(fontIndex_, content, box().width);
    Micrometres lineTop = box().top;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            DrawCommand command = run(line, lineTop, context);
            command.box.height = lineHeight;
            items.push_back({std::move(command), lineTop, lineTop + lineHeight, false});
        }
        lineTop += lineHeight;
    }
    // The first line lives in the element's own height; each further line adds one.
    const auto extraLines = static_cast<Micrometres>(std::max<qsizetype>(lines.size() - 1, 0));
    return box().bottom() + extraLines * lineHeight;
}

} // namespace r208::report
