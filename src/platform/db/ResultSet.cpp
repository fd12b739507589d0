/*
 * Holds a result as one flat vector of cells, from which the row count and cell positions are
 * computed by the number of columns.
 */
#include "platform/db/ResultSet.h"

namespace r208::db {

ResultSet::ResultSet(std::vector<Column> columns)
    : columns_(std::move(columns)) {}

int ResultSet::rowCount() const noexcept {
    // Counts complete rows only: 7 cells in 3 columns make 2 rows. Without columns the division is
    // avoided.
    return columns_.empty() ? 0 : static_cast<int>(cells_.size() / columns_.size());
}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i) {
        if (columns_[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// With 4 columns, row 2 and column 1 lead to cell 9. The indexes are not checked, so callers must
// stay within the counts.
const Value& ResultSet::value(int row, int column) const {
    return cells_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column)];
}

Value& ResultSet::value(int row, int column) {
    return cells_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column)];
}

void ResultSet::reserveRows(int rows) {
    cells_.reserve(static_cast<size_t>(rows) * columns_.size());
}

void ResultSet::appendCell(Value value) {
    cells_.push_back(std::move(value));
}

} // namespace r208::db
