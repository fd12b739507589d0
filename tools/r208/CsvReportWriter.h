#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace r208::db {
class ClientDataSet;
} // namespace r208::db

namespace r208::cli {

// The report rows as CSV (RFC 4180): UTF-8, CR LF line ends, a header line with the report's
// columns in order, then one line per row in the data set's order. Whole numbers are written
// without a decimal part, dates as dd/mm/yyyy (plus " hh:mm:ss" when there is a time of day),
// null as an empty field.
class CsvReportWriter {
public:
    explicit CsvReportWriter(QStringList columns);

    // Raises DatabaseError when the data set lacks one of the columns.
    QByteArray write(const db::ClientDataSet& dataSet) const;

private:
    QStringList columns_;
};

} // namespace r208::cli
