#include "r208/CsvReportWriter.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"

#include <QRegularExpression>

#include <cmath>

namespace r208::cli {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

} // namespace

CsvReportWriter::CsvReportWriter(QStringList columns)
    : columns_(std::move(columns)) {}

QByteArray CsvReportWriter::write(const db::ClientDataSet& dataSet) const {
    const db::ResultSet& rows = dataSet.rows();
    std::vector<int> indexes;
    for (const QString& column : columns_) {
        const int index = rows.columnIndex(column);
        if (index < 0) {
            throw DatabaseError(QStringLiteral("The report rows have no column %1").arg(column));
        }
        indexes.push_back(index);
    }
    QString text = line(columns_);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList fields;
        fields.reserve(columns_.size());
        for (int index : indexes) {
            fields << cellText(rows.value(row, index));
        }
        text += line(fields);
    }
    return text.toUtf8();
}

QString CsvReportWriter::cellText(const db::Value& value) {
    switch (value.kind()) {
    case db::Value::Kind::Null:
        return QString();
    case db::Value::Kind::Integer:
        return QString::number(value.asInteger());
    case db::Value::Kind::Float: {
        const double number = value.asFloat();
        if (std::floor(number) == number && std::fabs(number) < 1e15) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number, 'g', 15);
    }
    case db::Value::Kind::DateTime:
        return DateTimeValue::toDisplayText(value.asDateTime());
    case db::Value::Kind::Bytes:
        return QString::fromLatin1(value.asBytes().toBase64());
    case db::Value::Kind::Text:
        break;
    }
    return value.asText();
}

QString CsvReportWriter::line(const QStringList& fields) {
    QStringList quotedFields;
    quotedFields.reserve(fields.size());
    for (const QString& field : fields) {
        quotedFields << quoted(field);
    }
    return quotedFields.join(QLatin1Char(',')) + lineEnd;
}

QString CsvReportWriter::quoted(const QString& field) {
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!field.contains(special)) {
        return field;
    }
    QString escaped = field;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace r208::cli
