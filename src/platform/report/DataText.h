#pragma once

#include "platform/db/Value.h"
#include "platform/report/TextElement.h"

#include <functional>

namespace r208::report {

// A text bound to a field of the report's pipeline; it prints the value of the row its
// band prints. A field the pipeline does not have prints nothing.
class DataText : public TextElement {
public:
    using Formatter = std::function<QString(const db::Value&)>;

    DataText(QString name, Box box, QString fieldName);

    const QString& fieldName() const noexcept { return fieldName_; }
    void setFieldName(const QString& fieldName) { fieldName_ = fieldName; }
    // Without a formatter the value prints as the data layer shows it.
    void setFormatter(Formatter formatter) { formatter_ = std::move(formatter); }

    void prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline) override;
    QString text(const LayoutContext& context) const override;

private:
    QString fieldName_;
    Formatter formatter_;
    int column_ = -1;
};

} // namespace r208::report
