#pragma once

#include <QStyledItemDelegate>

namespace r208::search {

// The check-box column of the multi-choice grid: the box drawn in the middle of the cell, over
// the row's fill colour, ticked or cleared by a click anywhere in the cell or by the space bar.
class CheckColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace r208::search
