#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <array>

namespace r208::db {
class ClientDataSet;
}

namespace r208::search {

// The multi-choice dialog's table: eleven fixed columns over a client data set, each bound to
// a field by name. Column 0 is the check box of the SEL field, 1 to 9 the data columns, 10 the
// active flag. It paints the rows: the current row white on dark blue; with the state filter
// on, a row whose active flag does not read "1" in red; any other row in black.
class SelectionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int fixedColumnCount = 11;
    static constexpr int checkColumn = 0;
    static constexpr int activeColumn = 10;
    static const QColor currentRowFill;

    explicit SelectionGridModel(QObject* parent = nullptr);

    void setDataSet(db::ClientDataSet* dataSet);

    // Component name of a column (grdColunSelecionado, cxGrid1DBTableView1Column2.., grdAtivo).
    static QString columnName(int position);
    // Binds the column at position to a field; a position outside the eleven columns is an
    // error, the statement having more columns than the grid can show.
    void bindColumn(int position, const QString& fieldName);
    QString boundField(int position) const;
    void unbindAll();
    void setCaption(int position, const QString& caption);
    void setStateFilterShown(bool shown);
    void setCheckable(bool checkable);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Column {
        QString fieldName;
        QString caption;
        bool captionSet = false;
    };

    bool isActive() const;
    // The cell's text as the grid shows it; empty for an unbound column or an unknown field.
    QString displayText(int row, int position) const;
    bool marked(int row) const;
    QVariant foreground(int row) const;
    void reset();
    void refreshRow(int row);
    void currentRowMoved(int row);

    QPointer<db::ClientDataSet> dataSet_;
    std::array<Column, fixedColumnCount> columns_;
    bool stateFilterShown_ = false;
    bool checkable_ = false;
    int currentRow_ = -1;
};

} // namespace r208::search
