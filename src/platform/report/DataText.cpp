#include "platform/report/DataText.h"

#include "platform/report/DataPipeline.h"

namespace r208::report {

DataText::DataText(QString name, Box box, QString fieldName)
    : TextElement(std::move(name), box)
    , fieldName_(std::move(fieldName)) {}

void DataText::prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline) {
    TextElement::prepare(document, measurer, pipeline);
    column_ = pipeline.columnIndex(fieldName_);
}

QString DataText::text(const LayoutContext& context) const {
    if (column_ < 0 || context.row < 0 || context.row >= context.pipeline.rowCount()) {
        return {};
    }
    const db::Value& value = context.pipeline.value(context.row, column_);
    return formatter_ ? formatter_(value) : value.asText();
}

} // namespace r208::report
