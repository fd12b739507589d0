/*
 * Turns the open result of an ODBC statement into a ResultSet of typed values. Construction
 * describes the result columns and picks for each a way of reading and a C type; readAll then
 * takes one of two paths. Bound reading lets the driver fill row arrays and decodes them with
 * cell, while the other path asks for one value at a time with fetchCell, which reuses cell for
 * values of fixed width. columns_ and buffers_ run in parallel, one entry per result column, and a
 * failed describe, bind or fetch leaves through raise.
 */
#include "platform/db/OdbcResultReader.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/OdbcDiagnostics.h"
#include "platform/db/QtSqlColumnType.h"

#include <QDate>
#include <QSqlField>

#include <sql.h>
#include <sqlext.h>

#include <charconv>
#include <cmath>
#include <string>

namespace r208::db {

namespace {

// RealToInteger arrives as a double and ends as an integer Value. LongText and Binary have no
// bounded size, so a single such column rules out binding for the whole result.
enum class Reading { Integer, Real, RealToInteger, DecimalText, Timestamp, Text, LongText, Binary };

// Room for any NUMBER as text: 38 digits, sign, point, exponent.
constexpr SQLLEN decimalTextBytes = 64;
// Pieces in which long texts and blobs are read.
constexpr SQLLEN pieceBytes = 64 * 1024;

// Qt's own type for an ODBC type code, as its QODBC driver decodes it; only the codes that the
// column description does not know by number (times, GUIDs, intervals, vendor codes) use it.
QMetaType qtTypeOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_GUID:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType::fromType<QByteArray>();
    }
}

// The choice goes by the source type; the mapped type matters for BCD alone, which is read as
// decimal text if it stays BCD and as a double made integer otherwise.
Reading readingFor(const Column& column) {
    switch (column.sourceType) {
    case DataType::Boolean:
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
    case DataType::Int64:
        return Reading::Integer;
    case DataType::Double:
    case DataType::FmtBCD:
        return Reading::Real;
    case DataType::BCD:
        return column.type == DataType::BCD ? Reading::DecimalText : Reading::RealToInteger;
    case DataType::Date:
    case DataType::DateTime:
    case DataType::DateTimeStamp:
        return Reading::Timestamp;
    case DataType::WideString:
    case DataType::AnsiString:
        // A width of 4000 is still bound; 4001, or a width that is not given, is read in pieces.
        return column.precision > 0 && column.precision <= OdbcResultReader::widestBoundText
                   ? Reading::Text
                   : Reading::LongText;
    case DataType::Blob:
        return Reading::Binary;
    case DataType::Memo:
    case DataType::Unknown:
        break;
    }
    return Reading::LongText;
}

// The limit lies just below 2^63 (about 9.223e18), so a caller may cast to qint64 after a true
// result without overflow.
bool isWhole(double value) {
    return std::isfinite(value) && std::fabs(value) < 9.2e18 && value == std::trunc(value);
}

} // namespace

// Tries an exact integer first and a double second: " 42 " gives the integer 42, "12,50" gives
// 12.5 and "1E3" gives the integer 1000.
Value OdbcResultReader::decimalTextValue(const char* text, qsizetype length) {
    const char* begin = text;
    const char* end = text + length;
    while (begin < end && *begin == ' ') {
        ++begin;
    }
    while (end > begin && end[-1] == ' ') {
        --end;
    }
    qint64 whole = 0;
    const auto [wholeEnd, wholeError] = std::from_chars(begin, end, whole);
    // The parse must reach the end: "12.5" stops at the point with 12, and digits beyond 64 bits
    // report an error, so both go on to the double.
    if (wholeError == std::errc() && wholeEnd == end) {
        return Value::integer(whole);
    }
    std::string number(begin, end);
    for (char& c : number) {
        c = c == ',' ? '.' : c;
    }
    double real = 0;
    const auto [realEnd, realError] = std::from_chars(number.data(), number.data() + number.size(), real);
    if (realError != std::errc() || realEnd != number.data() + number.size()) {
        return Value::text(QString::fromLatin1(begin, end - begin));
    }
    return isWhole(real) ? Value::integer(static_cast<qint64>(real)) : Value::real(real);
}

namespace {

// A date that QDate rejects becomes a null Value. The fraction counts billionths of a second and
// is cut to milliseconds: 13:45:30 with fraction 500000000 gives 49530500.
Value timestampValue(const SQL_TIMESTAMP_STRUCT& stamp) {
    const QDate date(stamp.year, stamp.month, stamp.day);
    if (!date.isValid()) {
        return {};
    }
    const int msecs = ((stamp.hour * 60 + stamp.minute) * 60 + stamp.second) * 1000 +
                      static_cast<int>(stamp.fraction / 1000000);
    return Value::dateTime(DateTimeValue::fromDateAndTime(date, msecs));
}

// ODBC reports text lengths in bytes, so 10 bytes make 5 UTF-16 units. QString copies them, which
// lets the caller reuse its buffer.
Value wideText(const char* data, SQLLEN bytes) {
    return Value::text(
        QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(bytes / sizeof(SQLWCHAR))));
}

} // namespace

// Row r of a bound column starts at r * width in data, and lengths[r] holds its byte length or
// SQL_NULL_DATA. LongText and Binary keep width 0 because they are never bound.
struct OdbcResultReader::Buffer {
    Reading reading = Reading::Text;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN width = 0; // bytes per row
    std::vector<char> data;
    std::vector<SQLLEN> lengths;
};

// Describing here makes columns() and bindable() valid before any row is read; it also means that
// construction can throw DatabaseError.
OdbcResultReader::OdbcResultReader(void* statement)
    : statement_(statement) {
    describe();
}

// Defined here because destroying the vector of Buffer needs the complete type. The statement
// handle is not freed.
OdbcResultReader::~OdbcResultReader() = default;

// Must run directly after the failed call, since the next ODBC call on the statement discards its
// diagnostics.
void OdbcResultReader::raise() const {
    const OdbcDiagnostics diagnostics = OdbcDiagnostics::of(SQL_HANDLE_STMT, statement_);
    throw DatabaseError(diagnostics.text(), diagnostics.oracleCode());
}

void OdbcResultReader::describe() {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &count))) {
        raise();
    }
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(statement_, number, name, 256, &nameLength, &sqlType, &size,
                                           &scale, &nullable))) {
            raise();
        }
        // The field as Qt's QODBC driver describes it: a size or scale of 0 reads "not given".
        QSqlField field(QString(reinterpret_cast<const QChar*>(name), std::min<SQLSMALLINT>(nameLength, 255)),
                        qtTypeOf(sqlType));
        field.setSqlType(sqlType);
        field.setLength(size == 0 || size > INT_MAX ? -1 : static_cast<int>(size));
        field.setPrecision(scale == 0 ? -1 : scale);
        columns_.push_back(QtSqlColumnType::describe(field, QStringLiteral("QODBC")));
        Buffer buffer;
        // Uses the column after the data-type map rules, so a rule can change how the value is
        // fetched.
        buffer.reading = readingFor(columns_.back());
        switch (buffer.reading) {
        case Reading::Integer:
            buffer.cType = SQL_C_SBIGINT;
            buffer.width = sizeof(SQLBIGINT);
            break;
        case Reading::Real:
        case Reading::RealToInteger:
            buffer.cType = SQL_C_DOUBLE;
            buffer.width = sizeof(double);
            break;
        case Reading::DecimalText:
            buffer.cType = SQL_C_CHAR;
            buffer.width = decimalTextBytes;
            break;
        case Reading::Timestamp:
            buffer.cType = SQL_C_TYPE_TIMESTAMP;
            buffer.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case Reading::Text:
            buffer.cType = SQL_C_WCHAR;
            // One more character than the column holds, for the terminator the driver writes: 10
            // characters need 22 bytes.
            buffer.width = static_cast<SQLLEN>((columns_.back().precision + 1) * sizeof(SQLWCHAR));
            break;
        case Reading::LongText:
            buffer.cType = SQL_C_WCHAR;
            bindable_ = false;
            break;
        case Reading::Binary:
            buffer.cType = SQL_C_BINARY;
            bindable_ = false;
            break;
        }
        buffers_.push_back(std::move(buffer));
    }
}

// The check for no columns also protects readBound, which takes its row count from the first
// buffer.
ResultSet OdbcResultReader::readAll(bool cellByCell) {
    if (columns_.empty()) {
        return ResultSet(columns_);
    }
    return bindable_ && !cellByCell ? readBound() : readCellByCell();
}

// The driver may lower the requested row count, so the count is read back before the buffers are
// sized. The buffers must not be resized after SQLBindCol, because the driver keeps their
// addresses.
void OdbcResultReader::bindColumns() {
    SQLULEN rows = rowsPerFetch;
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    if (!SQL_SUCCEEDED(
            SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) ||
        !SQL_SUCCEEDED(SQLGetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr)) || rows < 1) {
        rows = 1; // a driver without row arrays
        SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    }
    for (size_t i = 0; i < buffers_.size(); ++i) {
        Buffer& buffer = buffers_[i];
        buffer.data.assign(static_cast<size_t>(buffer.width) * rows, '\0');
        buffer.lengths.assign(rows, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(i + 1), buffer.cType,
                                      buffer.data.data(), buffer.width, buffer.lengths.data()))) {
            raise();
        }
    }
}

// Each SQLFetch refills the same arrays and sets fetched: 600 rows at 256 a time come as 256, 256
// and 88. Cells are appended row by row, in column order.
ResultSet OdbcResultReader::readBound() {
    bindColumns();
    const size_t rows = buffers_.front().lengths.size();
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> statuses(rows, SQL_ROW_NOROW);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0);
    ResultSet result(columns_);
    for (;;) {
        const SQLRETURN status = SQLFetch(statement_);
        if (status == SQL_NO_DATA) {
            break;
        }
        if (!SQL_SUCCEEDED(status)) {
            raise();
        }
        for (SQLULEN row = 0; row < fetched && row < rows; ++row) {
            if (statuses[row] == SQL_ROW_ERROR) {
                raise();
            }
            for (const Buffer& buffer : buffers_) {
                result.appendCell(cell(buffer, static_cast<int>(row)));
            }
        }
    }
    // The buffers go with this reader; the statement must not write into them any more.
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLFreeStmt(statement_, SQL_UNBIND);
    return result;
}

// Decodes one value from a filled buffer, for bound rows and for the single-row buffer of
// fetchCell. The length is checked first, as the data of a NULL means nothing.
Value OdbcResultReader::cell(const Buffer& buffer, int row) const {
    const SQLLEN length = buffer.lengths[static_cast<size_t>(row)];
    if (length == SQL_NULL_DATA) {
        return {};
    }
    const char* data = buffer.data.data() + static_cast<size_t>(buffer.width) * static_cast<size_t>(row);
    switch (buffer.reading) {
    case Reading::Integer: {
        SQLBIGINT value = 0;
        // Copied out because a char buffer promises no alignment for the wider type.
        std::memcpy(&value, data, sizeof value);
        return Value::integer(value);
    }
    case Reading::Real: {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        return Value::real(value);
    }
    case Reading::RealToInteger: {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        // Going through Value leaves the conversion of a fraction to the rule of asInteger.
        return Value::integer(Value::real(value).asInteger());
    }
    case Reading::DecimalText:
        return decimalTextValue(data, std::min(length, buffer.width - 1));
    case Reading::Timestamp: {
        SQL_TIMESTAMP_STRUCT stamp;
        std::memcpy(&stamp, data, sizeof stamp);
        return timestampValue(stamp);
    }
    case Reading::Text:
        // The driver reports the full length even when it cut the text: with width 22 there is
        // room for 20 bytes, so a length of 24 means lost characters.
        if (length == SQL_NO_TOTAL || length > buffer.width - static_cast<SQLLEN>(sizeof(SQLWCHAR))) {
            throw TextCutOff{};
        }
        return wideText(data, length);
    case Reading::LongText:
    case Reading::Binary:
        break;
    }
    return {};
}

// No column is bound here, so SQLFetch only moves to the next row and fetchCell gets the values,
// from left to right as many drivers require.
ResultSet OdbcResultReader::readCellByCell() {
    ResultSet result(columns_);
    for (;;) {
        const SQLRETURN status = SQLFetch(statement_);
        if (status == SQL_NO_DATA) {
            break;
        }
        if (!SQL_SUCCEEDED(status)) {
            raise();
        }
        for (size_t column = 0; column < buffers_.size(); ++column) {
            result.appendCell(fetchCell(static_cast<int>(column), buffers_[column]));
        }
    }
    return result;
}

// Bounded texts are read in pieces here too, so a second run after TextCutOff gets them whole.
Value OdbcResultReader::fetchCell(int column, const Buffer& buffer) const {
    const auto number = static_cast<SQLUSMALLINT>(column + 1);
    if (buffer.reading == Reading::Text || buffer.reading == Reading::LongText ||
        buffer.reading == Reading::Binary) {
        // In pieces: every piece of a text ends in a terminator that is not part of the value.
        const bool text = buffer.reading != Reading::Binary;
        // A text piece of 65536 bytes carries 65534 bytes of value, and the next piece goes on
        // from there.
        const SQLLEN room = text ? pieceBytes - static_cast<SQLLEN>(sizeof(SQLWCHAR)) : pieceBytes;
        QByteArray piece(pieceBytes, Qt::Uninitialized);
        QByteArray whole;
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN status =
                SQLGetData(statement_, number, buffer.cType, piece.data(), pieceBytes, &length);
            if (status == SQL_NO_DATA) {
                break;
            }
            if (!SQL_SUCCEEDED(status)) {
                raise();
            }
            if (length == SQL_NULL_DATA) {
                return {};
            }
            // While more is to come, length is the total still left or SQL_NO_TOTAL, not the size
            // of this piece; a full piece then holds room bytes.
            const SQLLEN got = length == SQL_NO_TOTAL || length > room ? room : length;
            whole.append(piece.constData(), got);
            // SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means the value was cut and
            // the loop asks again.
            if (status == SQL_SUCCESS) {
                break;
            }
        }
        return text ? wideText(whole.constData(), whole.size()) : Value::bytes(whole);
    }
    // Values of fixed width go into a buffer of one row, so cell decodes them just as it does
    // bound ones.
    Buffer single;
    single.reading = buffer.reading;
    single.width = buffer.width;
    single.data.assign(static_cast<size_t>(buffer.width), '\0');
    single.lengths.assign(1, 0);
    if (!SQL_SUCCEEDED(SQLGetData(statement_, number, buffer.cType, single.data.data(), single.width,
                                  single.lengths.data()))) {
        raise();
    }
    return cell(single, 0);
}

} // namespace r208::db
