#pragma once

#include <QTableView>

namespace r208::db {
class ClientDataSet;
}

namespace r208::ui {

class DataSetTableModel;

// The module's data grid: a table over a client data set whose current row follows the
// data set's current row both ways, with a selected column, read-only unless told
// otherwise and titled with the field names. The base form's Enter rule recognises it.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSet(db::ClientDataSet* dataSet);
    db::ClientDataSet* dataSet() const;
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // Columns as the user sees them: hidden columns do not count.
    int columnCount() const;
    // Position of the selected column among the shown ones; -1 with no column.
    int selectedIndex() const;
    void setSelectedIndex(int index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int logicalColumnOfShown(int shownIndex) const;
    int shownIndexOfLogicalColumn(int logicalColumn) const;
    void followDataSetRow(int row);
    void dataSetOpened();
    int currentRow() const;

    DataSetTableModel* model_;
    int selectedIndex_ = 0;
    bool movingFromDataSet_ = false;
};

} // namespace r208::ui
