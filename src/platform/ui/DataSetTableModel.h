#pragma once

#include "platform/db/ClientDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace r208::ui {

// A table model over a client data set: one column per field, titled with the field's
// name, one row per record. It follows the data set's opening, closing and row edits.
// Read-only unless made editable; an edit writes the cell into the data set's memory.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* parent = nullptr);

    void setDataSet(db::ClientDataSet* dataSet);
    db::ClientDataSet* dataSet() const { return dataSet_.data(); }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const noexcept { return readOnly_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    bool isActive() const;
    bool isNumeric(int column) const;
    void resetFromDataSet();
    void rowOfDataSetChanged(int row);

    QPointer<db::ClientDataSet> dataSet_;
    bool readOnly_ = true;
};

} // namespace r208::ui
