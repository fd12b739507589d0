#pragma once

#include "platform/report/TextElement.h"

namespace r208::report {

// A fixed caption.
class Label : public TextElement {
public:
    Label(QString name, Box box, QString caption);

    const QString& caption() const noexcept { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

    QString text(const LayoutContext& context) const override;

private:
    QString caption_;
};

} // namespace r208::report
