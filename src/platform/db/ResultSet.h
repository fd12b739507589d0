#pragma once

#include "platform/db/Column.h"
#include "platform/db/Value.h"

#include <vector>

namespace r208::db {

// All rows of one statement, in the statement's order, cells stored row after row.
class ResultSet {
public:
    ResultSet() = default;
    explicit ResultSet(std::vector<Column> columns);

    const std::vector<Column>& columns() const noexcept { return columns_; }
    int columnCount() const noexcept { return static_cast<int>(columns_.size()); }
    int rowCount() const noexcept;
    // -1 when there is no such column; names match without regard to letter case.
    int columnIndex(const QString& name) const;

    const Value& value(int row, int column) const;
    Value& value(int row, int column);

    // Appends a row; the caller then fills it with value(row, column) or appendCell.
    void reserveRows(int rows);
    void appendCell(Value value);

private:
    std::vector<Column> columns_;
    std::vector<Value> cells_;
};

} // namespace r208::db
