#pragma once

#include <QString>
#include <QStringList>

namespace r208::db {

class Value;

// CSV (RFC 4180) text of database values: a field is quoted when it holds a quote, the field
// separator or a line end, lines end in CR LF. Null is an empty field, numbers follow
// Value::numberText, bytes are written as 0x and hexadecimal digits.
class CsvText {
public:
    enum class Dates {
        Display, // dd/mm/yyyy, plus " hh:mm:ss" when there is a time of day
        Storage, // yyyy-mm-dd hh:mm:ss, as the database stores them
    };
    enum class Dialect {
        Rfc4180, // comma between fields, decimal point
        // For a spreadsheet set to Brazilian Portuguese: the file starts with a UTF-8
        // byte-order mark, a semicolon separates the fields, numbers have a decimal comma.
        BrazilianSpreadsheet,
    };

    static QString cell(const Value& value, Dates dates);
    // A cell of a file people open in a spreadsheet: a text cell made inert (formulaSafe), a
    // number with the dialect's decimal separator; dates, null and bytes as cell() writes them.
    static QString spreadsheetCell(const Value& value, Dates dates, Dialect dialect);
    // A text that a spreadsheet would take for a formula (it starts with =, +, -, @, a tab or a
    // carriage return) gets an apostrophe before it, so that it is shown as the text it is.
    static QString formulaSafe(const QString& text);
    static QString field(const QString& text, Dialect dialect = Dialect::Rfc4180);
    // The fields quoted where needed, separated by the dialect's separator, with the line end.
    static QString line(const QStringList& fields, Dialect dialect = Dialect::Rfc4180);
    // The bytes that begin a file of the dialect, before its first line.
    static QByteArray fileStart(Dialect dialect);
    static const QString lineEnd;
};

} // namespace r208::db
