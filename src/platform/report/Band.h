#pragma once

#include "platform/report/BandItem.h"
#include "platform/report/Element.h"

#include <memory>
#include <vector>

namespace r208::report {

// A band of the report: a strip of elements printed as a unit. A band that may grow
// becomes as tall as its tallest wrapping text needs.
class Band {
public:
    enum class Kind { Header, Detail, Summary, Footer };

    explicit Band(Kind kind);

    Kind kind() const noexcept { return kind_; }
    const QString& name() const noexcept { return name_; }
    void setName(const QString& name) { name_ = name; }
    Micrometres height() const noexcept { return height_; }
    void setHeight(Micrometres height) { height_ = height; }
    bool canGrow() const noexcept { return canGrow_; }
    void setCanGrow(bool canGrow) { canGrow_ = canGrow; }
    bool visible() const noexcept { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Creates an element on this band; the band owns it.
    template <class T, class... Args> T* add(Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = element.get();
        elements_.push_back(std::move(element));
        return raw;
    }
    const std::vector<std::unique_ptr<Element>>& elements() const noexcept { return elements_; }
    Element* findElement(const QString& name) const;

    void prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline);
    // Lays the band out for one printing; an invisible band has height 0.
    BandInstance layout(const LayoutContext& context) const;

private:
    Kind kind_;
    QString name_;
    Micrometres height_ = 0;
    bool canGrow_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace r208::report
