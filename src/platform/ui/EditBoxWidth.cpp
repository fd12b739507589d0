#include "platform/ui/EditBoxWidth.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace r208::ui {

int EditBoxWidth::toShow(const QLineEdit& edit, const QString& text) {
    // What the frame and the margins take does not depend on the box's width: measured on a
    // wide one.
    QStyleOptionFrame panel;
    panel.initFrom(&edit);
    constexpr int probeWidth = 1000;
    panel.rect = QRect(0, 0, probeWidth, std::max(edit.height(), 1));
    panel.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit);
    int taken = probeWidth - contents.width() + edit.textMargins().left() + edit.textMargins().right();
    // Each action shown in the box takes an icon button and its margin.
    const int buttonWidth = edit.style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, &edit) + 6 +
                            edit.style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, &edit);
    for (const QAction* action : edit.actions()) {
        if (action->isVisible()) {
            taken += buttonWidth;
        }
    }
    constexpr int textMargin = 2;
    constexpr int caret = 1;
    return taken + 2 * textMargin + caret + edit.fontMetrics().horizontalAdvance(text);
}

} // namespace r208::ui
