#include "search/SelectionGridModel.h"

#include "platform/core/Error.h"
#include "platform/db/ClientDataSet.h"

namespace r208::search {

const QColor SelectionGridModel::currentRowFill = QColor(10, 36, 106);

SelectionGridModel::SelectionGridModel(QObject* parent)
    : QAbstractTableModel(parent) {}

QString SelectionGridModel::columnName(int position) {
    if (position == checkColumn) {
        return QStringLiteral("grdColunSelecionado");
    }
    if (position == activeColumn) {
        return QStringLiteral("grdAtivo");
    }
    return QStringLiteral("cxGrid1DBTableView1Column%1").arg(position + 1);
}

void SelectionGridModel::setDataSet(db::ClientDataSet* dataSet) {
    beginResetModel();
    if (dataSet_) {
        disconnect(dataSet_, nullptr, this, nullptr);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        connect(dataSet_, &db::ClientDataSet::opened, this, &SelectionGridModel::reset);
        connect(dataSet_, &db::ClientDataSet::closed, this, &SelectionGridModel::reset);
        connect(dataSet_, &db::ClientDataSet::rowChanged, this, &SelectionGridModel::refreshRow);
        connect(dataSet_, &db::ClientDataSet::currentRowChanged, this, &SelectionGridModel::currentRowMoved);
    }
    currentRow_ = isActive() && !dataSet_->isEmpty() ? dataSet_->recNo() - 1 : -1;
    endResetModel();
}

void SelectionGridModel::bindColumn(int position, const QString& fieldName) {
    if (position < 0 || position >= fixedColumnCount) {
        throw Error(QStringLiteral("O comando tem mais colunas do que a grade pode mostrar: a coluna %1 "
                                   "precisaria da coluna %2 de %3 da grade.")
                        .arg(fieldName)
                        .arg(position)
                        .arg(fixedColumnCount));
    }
    columns_[static_cast<size_t>(position)].fieldName = fieldName;
    Q_EMIT headerDataChanged(Qt::Horizontal, position, position);
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, position), index(rowCount() - 1, position));
    }
}

QString SelectionGridModel::boundField(int position) const {
    return columns_.at(static_cast<size_t>(position)).fieldName;
}

void SelectionGridModel::unbindAll() {
    beginResetModel();
    for (Column& column : columns_) {
        column.fieldName.clear();
    }
    endResetModel();
}

void SelectionGridModel::setCaption(int position, const QString& caption) {
    Column& column = columns_.at(static_cast<size_t>(position));
    column.caption = caption;
    column.captionSet = true;
    Q_EMIT headerDataChanged(Qt::Horizontal, position, position);
}

void SelectionGridModel::setStateFilterShown(bool shown) {
    stateFilterShown_ = shown;
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, fixedColumnCount - 1), {Qt::ForegroundRole});
    }
}

void SelectionGridModel::setCheckable(bool checkable) {
    checkable_ = checkable;
}

bool SelectionGridModel::isActive() const {
    return dataSet_ && dataSet_->active();
}

int SelectionGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !isActive() ? 0 : dataSet_->recordCount();
}

int SelectionGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fixedColumnCount;
}

QString SelectionGridModel::displayText(int row, int position) const {
    const QString& fieldName = columns_.at(static_cast<size_t>(position)).fieldName;
    if (fieldName.isEmpty()) {
        return {};
    }
    const db::Field* field = dataSet_->findField(fieldName);
    return field ? dataSet_->valueAt(row, field->index()).asText() : QString();
}

bool SelectionGridModel::marked(int row) const {
    return displayText(row, checkColumn) == QLatin1String("1");
}

QVariant SelectionGridModel::foreground(int row) const {
    if (row == currentRow_) {
        return QColor(Qt::white);
    }
    if (stateFilterShown_ && displayText(row, activeColumn) != QLatin1String("1")) {
        return QColor(Qt::red);
    }
    return QColor(Qt::black);
}

QVariant SelectionGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    const int position = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return position == checkColumn ? QVariant() : QVariant(displayText(row, position));
    case Qt::CheckStateRole:
        return position == checkColumn ? QVariant(marked(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        return foreground(row);
    case Qt::BackgroundRole:
        return row == currentRow_ ? QVariant(currentRowFill) : QVariant();
    case Qt::TextAlignmentRole:
        return position == checkColumn ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant SelectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= fixedColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant(Qt::AlignCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const Column& column = columns_.at(static_cast<size_t>(section));
    return column.captionSet ? column.caption : column.fieldName;
}

Qt::ItemFlags SelectionGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && index.column() == checkColumn && checkable_) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool SelectionGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || !index.isValid() || index.column() != checkColumn ||
        index.row() >= rowCount()) {
        return false;
    }
    // Called from the view's event handling: nothing may be thrown from here.
    const db::Field* sel = dataSet_->findField(columns_[checkColumn].fieldName);
    if (!sel) {
        return false;
    }
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    dataSet_->setValueAt(index.row(), sel->index(), db::Value::integer(ticked ? 1 : 0));
    return true;
}

void SelectionGridModel::reset() {
    beginResetModel();
    currentRow_ = isActive() && !dataSet_->isEmpty() ? dataSet_->recNo() - 1 : -1;
    endResetModel();
}

void SelectionGridModel::refreshRow(int row) {
    if (row >= 0 && row < rowCount()) {
        Q_EMIT dataChanged(index(row, 0), index(row, fixedColumnCount - 1));
    }
}

void SelectionGridModel::currentRowMoved(int row) {
    const int previous = currentRow_;
    currentRow_ = isActive() && !dataSet_->isEmpty() ? row : -1;
    refreshRow(previous);
    refreshRow(currentRow_);
}

} // namespace r208::search
