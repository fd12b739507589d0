#pragma once

#include "platform/db/Column.h"
#include "platform/db/ResultSet.h"

#include <vector>

namespace r208::db {

// Reads the rows of an executed ODBC statement into a ResultSet. Columns are described as
// Qt's QODBC driver describes them (type code, size, scale), then go through the data-type map
// rules. When every column has a fixed or bounded size, the columns are bound once and rows come
// rowsPerFetch at a time; integers, doubles and timestamps land in C buffers and become values
// without a text or a QDateTime in between (a timestamp's fields give the days since 30 December
// 1899 directly, so the machine's time zone plays no part). A NUMBER of scale 0 is read as its
// decimal text (exact up to 18 digits), one with a scale as a double. Long texts and blobs are
// read cell by cell, a row at a time.
class OdbcResultReader {
public:
    static constexpr int rowsPerFetch = 256;
    // A bound text column wider than this many characters is read cell by cell instead.
    static constexpr int widestBoundText = 4000;

    // Thrown by readAll when a bound text came back cut off (a driver that reports a smaller
    // size than a value has): the statement must run again and be read cell by cell.
    struct TextCutOff {};

    // statement: an SQLHSTMT whose statement has been executed and has a result.
    explicit OdbcResultReader(void* statement);
    ~OdbcResultReader();
    OdbcResultReader(const OdbcResultReader&) = delete;
    OdbcResultReader& operator=(const OdbcResultReader&) = delete;

    // The value of a NUMBER's decimal text (length bytes, not terminated): an integer when it is
    // a whole number within 64 bits, else a float; a text that is no number stays a text. Some
    // drivers write the session's decimal comma; there are no group separators.
    static Value decimalTextValue(const char* text, qsizetype length);

    const std::vector<Column>& columns() const noexcept { return columns_; }
    bool bindable() const noexcept { return bindable_; }
    // Reads every row: bound row arrays when bindable() and cellByCell is false.
    ResultSet readAll(bool cellByCell);

private:
    struct Buffer; // how one column is read, and its bound buffers

    void describe();
    void bindColumns();
    ResultSet readBound();
    ResultSet readCellByCell();
    Value cell(const Buffer& buffer, int row) const;
    Value fetchCell(int column, const Buffer& buffer) const;
    [[noreturn]] void raise() const;

    void* statement_;
    std::vector<Column> columns_;
    std::vector<Buffer> buffers_;
    bool bindable_ = true;
};

} // namespace r208::db
