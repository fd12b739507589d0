#include "platform/db/CsvText.h"

#include "platform/core/DateTimeValue.h"
#include "platform/db/Value.h"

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

namespace {

QChar separatorOf(CsvText::Dialect dialect) {
    return dialect == CsvText::Dialect::BrazilianSpreadsheet ? QLatin1Char(';') : QLatin1Char(',');
}

} // namespace

QString CsvText::spreadsheetCell(const Value& value, Dates dates, Dialect dialect) {
    switch (value.kind()) {
    case Value::Kind::Text:
        return formulaSafe(value.asText());
    case Value::Kind::Integer:
    case Value::Kind::Float:
        if (dialect == Dialect::BrazilianSpreadsheet) {
            return cell(value, dates).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        return cell(value, dates);
    default:
        return cell(value, dates);
    }
}

QString CsvText::formulaSafe(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

QByteArray CsvText::fileStart(Dialect dialect) {
    return dialect == Dialect::BrazilianSpreadsheet ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}

QString CsvText::field(const QString& text, Dialect dialect) {
    const QChar separator = separatorOf(dialect);
    const bool special = text.contains(QLatin1Char('"')) || text.contains(separator) ||
                         text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!special) {
        return text;
    }
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString CsvText::line(const QStringList& fields, Dialect dialect) {
    QString text;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            text += separatorOf(dialect);
        }
        text += field(fields[index], dialect);
    }
    return text + lineEnd;
}

} // namespace r208::db
