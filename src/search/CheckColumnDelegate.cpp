/*
 * Draws and toggles a check box that fills the role of a whole grid cell. The model's check state
 * is the only state: paint reads it, and editorEvent writes its opposite back through setData, so
 * the delegate itself remembers nothing between calls.
 */
#include "search/CheckColumnDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace r208::search {

namespace {

// The box size comes from the widget's style, or the application's when the option carries no
// widget, so it follows the look in use.
QRect centredBox(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height), option.rect);
}

} // namespace

void CheckColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QVariant fill = index.data(Qt::BackgroundRole);
    // A row without a valid colour gets no fill, and what is already painted stays visible.
    if (fill.canConvert<QColor>() && fill.value<QColor>().isValid()) {
        painter->fillRect(option.rect, fill.value<QColor>());
    }
    QStyleOptionViewItem box(option);
    box.rect = centredBox(option);
    box.state &= ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                       : QStyle::State_Off;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

bool CheckColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A cell that is disabled or not checkable ignores both mouse and keyboard.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) {
        return false;
    }
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The button must be released inside the cell, so dragging out of it before letting go
        // changes nothing.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle) {
        return false;
    }
    // Only Checked counts as ticked, so a partially checked cell becomes Checked.
    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace r208::search
