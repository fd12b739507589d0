#include "platform/report/DataPipeline.h"

#include "platform/db/ClientDataSet.h"

namespace r208::report {

int DataPipeline::rowCount() const {
    return dataSet_ && dataSet_->active() ? dataSet_->recordCount() : 0;
}

int DataPipeline::columnIndex(const QString& fieldName) const {
    return dataSet_ && dataSet_->active() ? dataSet_->rows().columnIndex(fieldName) : -1;
}

const db::Value& DataPipeline::value(int row, int column) const {
    return dataSet_->valueAt(row, column);
}

} // namespace r208::report
