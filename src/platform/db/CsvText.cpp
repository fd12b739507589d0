#include "platform/db/CsvText.h"

#include "platform/core/DateTimeValue.h"
#include "platform/db/Value.h"

#include <QRegularExpression>

namespace r208::db {

const QString CsvText::lineEnd = QStringLiteral("\r\n");

QString CsvText::cell(const Value& value, Dates dates) {
    switch (value.kind()) {
    case Value::Kind::DateTime:
        return dates == Dates::Display ? DateTimeValue::toDisplayText(value.asDateTime())
                                       : DateTimeValue::toStorageText(value.asDateTime());
    case Value::Kind::Bytes:
        return QStringLiteral("0x") + QString::fromLatin1(value.asBytes().toHex());
    default:
        return value.asText();
    }
}

QString CsvText::field(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!text.contains(special)) {
        return text;
    }
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString CsvText::line(const QStringList& fields) {
    QString text;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            text += QLatin1Char(',');
        }
        text += field(fields[index]);
    }
    return text + lineEnd;
}

} // namespace r208::db
