#pragma once

#include <QString>
#include <QStringList>

namespace r208::db {

class Value;

// CSV (RFC 4180) text of database values: a field is quoted when it holds a quote, a comma or
// a line end, lines end in CR LF. Null is an empty field, numbers follow Value::numberText,
// bytes are written as 0x and hexadecimal digits.
class CsvText {
public:
    enum class Dates {
        Display, // dd/mm/yyyy, plus " hh:mm:ss" when there is a time of day
        Storage, // yyyy-mm-dd hh:mm:ss, as the database stores them
    };

    static QString cell(const Value& value, Dates dates);
    static QString field(const QString& text);
    // The fields quoted where needed, separated by commas, with the line end.
    static QString line(const QStringList& fields);
    static const QString lineEnd;
};

} // namespace r208::db
