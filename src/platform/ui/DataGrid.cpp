/*
 * Keeps the table's current cell and the data set's current record in step. A move in the data set
 * arrives through followDataSetRow(), a move by the user through currentChanged(), and
 * movingFromDataSet_ keeps the first from echoing into the second. Columns are counted in two
 * ways: logical, as in the model, and shown, as they stand after hiding and reordering.
 * selectedIndex_ is a shown position and remembers the column while no cell is current.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/EventGuard.h"

#include <QHeaderView>
#include <QScopedValueRollback>

namespace r208::ui {

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new DataSetTableModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setHighlightSections(false);
}

void DataGrid::setDataSet(db::ClientDataSet* dataSet) {
    if (db::ClientDataSet* previous = model_->dataSet()) {
        // Cuts the grid's own connections only; the model drops its own in its setDataSet().
        // Without this a replaced data set would go on moving the grid's current row.
        disconnect(previous, nullptr, this, nullptr);
    }
    model_->setDataSet(dataSet);
    if (dataSet) {
        // Queued behind the model's reset, which is connected first.
        connect(dataSet, &db::ClientDataSet::opened, this, &DataGrid::dataSetOpened);
        connect(dataSet, &db::ClientDataSet::currentRowChanged, this, &DataGrid::followDataSetRow);
        // A data set that is already open has sent its opened signal before, so the first position
        // is set by hand.
        if (dataSet->active()) {
            dataSetOpened();
        }
    }
}

db::ClientDataSet* DataGrid::dataSet() const {
    return model_->dataSet();
}

void DataGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
    // The triggers decide how editing starts, the model's flag whether a cell accepts it, so both
    // change together.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

bool DataGrid::readOnly() const {
    return model_->readOnly();
}

int DataGrid::columnCount() const {
    int shown = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        shown += isColumnHidden(column) ? 0 : 1;
    }
    return shown;
}

// Walks the header in visual order, counting columns that are not hidden. With logical columns 0,
// 1, 2 in that order and 1 hidden, shown index 1 gives 2, and shown index 2 gives -1.
int DataGrid::logicalColumnOfShown(int shownIndex) const {
    int shown = -1;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical) && ++shown == shownIndex) {
            return logical;
        }
    }
    return -1;
}

int DataGrid::shownIndexOfLogicalColumn(int logicalColumn) const {
    int shown = -1;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical)) {
            ++shown;
            if (logical == logicalColumn) {
                return shown;
            }
        }
    }
    return -1;
}

int DataGrid::selectedIndex() const {
    const int shown = columnCount();
    if (shown == 0) {
        return -1;
    }
    // Without a current cell the remembered position answers, capped to the last shown column: 4
    // remembered with 3 columns shown gives 2.
    return currentIndex().isValid() ? shownIndexOfLogicalColumn(currentIndex().column())
                                    : std::min(selectedIndex_, shown - 1);
}

int DataGrid::currentRow() const {
    const db::ClientDataSet* dataSet = model_->dataSet();
    // recNo() counts from 1 and model rows from 0; -1 stands for no record.
    return dataSet && dataSet->active() && !dataSet->isEmpty() ? dataSet->recNo() - 1 : -1;
}

void DataGrid::setSelectedIndex(int index) {
    const int logical = logicalColumnOfShown(index);
    if (logical < 0) {
        return;
    }
    // Kept even when there is no record, so that followDataSetRow() can use the column once a row
    // becomes current.
    selectedIndex_ = index;
    const int row = currentRow();
    if (row >= 0) {
        QScopedValueRollback<bool> moving(movingFromDataSet_, true);
        setCurrentIndex(model_->index(row, logical));
    }
}

void DataGrid::followDataSetRow(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    // selectedIndex() is -1 when the current cell's column is hidden; the first shown column is
    // taken then.
    const int logical = logicalColumnOfShown(std::max(selectedIndex(), 0));
    if (logical < 0) {
        return;
    }
    // setCurrentIndex() calls currentChanged() before it returns; the flag stops that call short
    // of setRecNo().
    QScopedValueRollback<bool> moving(movingFromDataSet_, true);
    setCurrentIndex(model_->index(row, logical));
}

void DataGrid::dataSetOpened() {
    // The model's reset clears the current cell, and selectedIndex() then answers with this 0, so
    // an opening starts at the first shown column.
    selectedIndex_ = 0;
    followDataSetRow(currentRow());
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) {
        return;
    }
    selectedIndex_ = std::max(shownIndexOfLogicalColumn(current.column()), 0);
    db::ClientDataSet* dataSet = model_->dataSet();
    // Equal rows mean a move along the columns only: with recNo() 5, row 4 ends here, while row 6
    // goes on to record 7.
    if (movingFromDataSet_ || !dataSet || !dataSet->active() || current.row() == dataSet->recNo() - 1) {
        return;
    }
    // The user moved to another row: the data set follows. Moving posts a pending edit,
    // which may fail; the guard shows why.
    EventGuard::run(window(), [dataSet, row = current.row()] { dataSet->setRecNo(row + 1); });
}

} // namespace r208::ui
