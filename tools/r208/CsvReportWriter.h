#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/db/CsvText.h"

namespace r208::db {
class ClientDataSet;
} // namespace r208::db

namespace r208::cli {

// The report rows as CSV (RFC 4180): UTF-8, CR LF line ends, a header line with the report's
// columns in order, then one line per row in the data set's order. Whole numbers are written
// without a decimal part, dates as dd/mm/yyyy (plus " hh:mm:ss" when there is a time of day),
// null as an empty field. A text cell that a spreadsheet would take for a formula starts with
// an apostrophe (CsvText::formulaSafe). The Brazilian spreadsheet dialect starts with a
// byte-order mark, separates fields by semicolons and writes a decimal comma.
class CsvReportWriter {
public:
    explicit CsvReportWriter(QStringList columns,
                             db::CsvText::Dialect dialect = db::CsvText::Dialect::Rfc4180);

    // Raises DatabaseError when the data set lacks one of the columns.
    QByteArray write(const db::ClientDataSet& dataSet) const;

private:
    QStringList columns_;
    db::CsvText::Dialect dialect_;
};

} // namespace r208::cli
