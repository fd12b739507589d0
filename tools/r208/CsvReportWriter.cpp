#include "r208/CsvReportWriter.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/CsvText.h"

namespace r208::cli {

CsvReportWriter::CsvReportWriter(QStringList columns, db::CsvText::Dialect dialect)
    : columns_(std::move(columns))
    , dialect_(dialect) {}

QByteArray CsvReportWriter::write(const db::ClientDataSet& dataSet) const {
    const db::ResultSet& rows = dataSet.rows();
    std::vector<int> indexes;
    for (const QString& column : columns_) {
        const int index = rows.columnIndex(column);
        if (index < 0) {
            throw DatabaseError(QStringLiteral("As linhas do relatório não têm a coluna %1").arg(column));
        }
        indexes.push_back(index);
    }
    QString text = db::CsvText::line(columns_, dialect_);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList fields;
        fields.reserve(columns_.size());
        for (int index : indexes) {
            fields << db::CsvText::spreadsheetCell(rows.value(row, index), db::CsvText::Dates::Display,
                                                   dialect_);
        }
        text += db::CsvText::line(fields, dialect_);
    }
    return db::CsvText::fileStart(dialect_) + text.toUtf8();
}

} // namespace r208::cli
