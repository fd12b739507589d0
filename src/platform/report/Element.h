#pragma once

#include "platform/report/BandItem.h"
#include "platform/report/LayoutContext.h"
#include "platform/report/Units.h"

#include <QString>
#include <vector>

namespace r208::report {

class DataPipeline;
class Document;
class TextMeasurer;

// An element of a band, placed in millimetres (held as micrometres) from the band's top
// and the printable area's left edge.
class Element {
public:
    Element(QString name, Box box);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QString& name() const noexcept { return name_; }
    const Box& box() const noexcept { return box_; }
    void setBox(const Box& box) { box_ = box; }
    bool visible() const noexcept { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // A free integer for the report's owner (a loaded-marker, for instance).
    int tag() const noexcept { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Runs once when a generation starts: registers fonts and images, looks up fields.
    virtual void prepare(Document& document, TextMeasurer& measurer, const DataPipeline& pipeline);
    // Appends this element's drawing for one printing of its band and returns the
    // lowest point it needs; more than box().bottom() makes a growing band taller.
    virtual Micrometres layout(const LayoutContext& context, std::vector<BandItem>& items) const = 0;

private:
    QString name_;
    Box box_;
    bool visible_ = true;
    int tag_ = 0;
};

} // namespace r208::report
