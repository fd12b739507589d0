#pragma once

#include "platform/report/TextElement.h"

namespace r208::report {

// A fixed caption. Like a data text it is cut at its element's edge when wider; with
// autoSize on, it widens the element around its alignment instead and prints whole.
class Label : public TextElement {
public:
    Label(QString name, Box box, QString caption);

    const QString& caption() const noexcept { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    bool autoSize() const noexcept { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }

    QString text(const LayoutContext& context) const override;
    bool growsToFitText() const override { return autoSize_; }

private:
    QString caption_;
    bool autoSize_ = false;
};

} // namespace r208::report
