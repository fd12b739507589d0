#pragma once

#include <QObject>

class QAbstractItemView;

namespace r208::search {

// A double-click anywhere in a grid's data area, on a row or in the empty space below the
// last one. The view's own doubleClicked signal fires only on a cell, so a double-click
// below the rows, or in a grid with no rows at all, would do nothing.
class GridDoubleClick : public QObject {
    Q_OBJECT
public:
    explicit GridDoubleClick(QAbstractItemView* grid);

Q_SIGNALS:
    void triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace r208::search
