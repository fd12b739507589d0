#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace r208::db {
class ClientDataSet;
}

namespace r208::report {

// The report's rows: the rows of a client data set, read in order without moving its
// current row. No data set, or a closed one, means no rows.
class DataPipeline {
public:
    const QString& name() const noexcept { return name_; }
    void setName(const QString& name) { name_ = name; }
    db::ClientDataSet* dataSet() const noexcept { return dataSet_; }
    void setDataSet(db::ClientDataSet* dataSet) { dataSet_ = dataSet; }

    int rowCount() const;
    // -1 when the rows have no such column (letter case does not matter).
    int columnIndex(const QString& fieldName) const;
    const db::Value& value(int row, int column) const;

private:
    QString name_;
    db::ClientDataSet* dataSet_ = nullptr;
};

} // namespace r208::report
