/*
 * Answers the views straight from the data set and holds no copy of its records. rowCount() and
 * columnCount() go through isActive(), so a missing or closed data set looks like a table without
 * rows or columns. Opening, closing and destruction reset the whole model, while a change to one
 * record refreshes just its row.
 */
#include "platform/ui/DataSetTableModel.h"

#include "platform/db/ClientDataSet.h"

namespace r208::ui {

DataSetTableModel::DataSetTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void DataSetTableModel::setDataSet(db::ClientDataSet* dataSet) {
    // The swap lies inside the reset, so views ask the new data set for everything and keep no
    // index into the old one.
    beginResetModel();
    if (dataSet_) {
        disconnect(dataSet_, nullptr, this, nullptr);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        connect(dataSet_, &db::ClientDataSet::opened, this, &DataSetTableModel::resetFromDataSet);
        connect(dataSet_, &db::ClientDataSet::closed, this, &DataSetTableModel::resetFromDataSet);
        connect(dataSet_, &db::ClientDataSet::rowChanged, this, &DataSetTableModel::rowOfDataSetChanged);
        // By the time destroyed is emitted the QPointer is already null, so this reset leaves an
        // empty table.
        connect(dataSet_, &QObject::destroyed, this, &DataSetTableModel::resetFromDataSet);
    }
    endResetModel();
}

bool DataSetTableModel::isActive() const {
    return dataSet_ && dataSet_->active();
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() || !isActive() ? 0 : dataSet_->recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !isActive() ? 0 : dataSet_->fieldCount();
}

bool DataSetTableModel::isNumeric(int column) const {
    // Uses dataSet_ unchecked: the caller must know that the data set is open and the column
    // exists, as data() does.
    switch (dataSet_->field(column).dataType()) {
    case db::DataType::SByte:
    case db::DataType::Int16:
    case db::DataType::Int32:
    case db::DataType::Int64:
    case db::DataType::Double:
    case db::DataType::BCD:
    case db::DataType::FmtBCD:
        return true;
    default:
        return false;
    }
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    // An index may outlive the rows it was made for, so it is checked against the present size.
    if (!index.isValid() || !isActive() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return dataSet_->valueAt(index.row(), index.column()).asText();
    case Qt::EditRole:
        // Editing gets the typed value, not the shown text; Qt's default delegate chooses the kind
        // of editor by its type.
        return dataSet_->valueAt(index.row(), index.column()).toVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The other roles, the row headers and sections out of range get Qt's default, which displays
    // the section number plus 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return dataSet_->field(section).fieldName();
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && !readOnly_) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags() only advises views, and setData() can be called without asking it, so read-only is
    // checked again here.
    if (readOnly_ || role != Qt::EditRole || !index.isValid() || !isActive()) {
        return false;
    }
    dataSet_->setValueAt(index.row(), index.column(), db::Value::fromVariant(value));
    return true;
}

void DataSetTableModel::resetFromDataSet() {
    // There is nothing of the model's own to rebuild; the bracket alone makes views ask for sizes
    // and cells again.
    beginResetModel();
    endResetModel();
}

void DataSetTableModel::rowOfDataSetChanged(int row) {
    // A closed data set has a row count of 0, so no row passes this test then.
    if (row >= 0 && row < rowCount()) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

} // namespace r208::ui
