#include "search/GridDoubleClick.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace r208::search {

GridDoubleClick::GridDoubleClick(QAbstractItemView* grid)
    : QObject(grid) {
    connect(grid, &QAbstractItemView::doubleClicked, this, &GridDoubleClick::triggered);
    grid->viewport()->installEventFilter(this);
}

bool GridDoubleClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        const auto* grid = static_cast<QAbstractItemView*>(parent());
        // A double-click on a cell comes through the view's own signal, after the view has
        // made that cell current; one outside every cell has no view handling to wait for.
        if (click->button() == Qt::LeftButton && !grid->indexAt(click->position().toPoint()).isValid()) {
            Q_EMIT triggered();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace r208::search
