#pragma once

#include "platform/report/ShapedText.h"
#include "platform/report/Units.h"

#include <QRgb>
#include <QString>
#include <memory>

namespace r208::report {

// One positioned drawing operation of a page, in micrometres from the paper's top-left
// corner. Text runs are single lines already broken and placed by the generator: the
// renderer only draws them, so every device shows the same lines at the same places.
// A text run keeps its text (what a search in the page reads) and, beside it, the glyphs
// it was shaped into at the measuring resolution, which the renderer draws as they are
// when it paints at that resolution.
struct DrawCommand {
    enum class Kind : quint8 { Text, FillRect, Rectangle, Image };

    Kind kind = Kind::Text;
    bool clip = false;        // Text: the run is wider than its box and is cut at its edges
    quint16 resource = 0;     // Text: font index; Image: image index (in the document's tables)
    QRgb color = 0;           // Text and FillRect: ink; Rectangle: fill (alpha 0: no fill)
    QRgb penColor = 0;        // Rectangle: frame colour
    Micrometres penWidth = 0; // Rectangle: frame width (0: no frame)
    Box box;                  // Text: clip box; others: the area
    Micrometres x = 0;        // Text: origin of the run's baseline
    Micrometres baseline = 0;
    QString text;
    std::shared_ptr<const ShapedText> shaped; // Text: null for runs read back from an archive

    void translate(Micrometres dx, Micrometres dy) {
        box.left += dx;
        box.top += dy;
        x += dx;
        baseline += dy;
    }
};

} // namespace r208::report
