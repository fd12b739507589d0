#include "session/ConnectionTextBlock.h"

#include "platform/core/SystemCodePage.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace r208::session {

ConnectionTextBlock ConnectionTextBlock::parse(const char* block) {
    return parse(SystemCodePage::decode(block));
}

ConnectionTextBlock ConnectionTextBlock::parse(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    ConnectionTextBlock result;
    for (const QString& line : text.split(lineBreak)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        result.entries_.append({line.left(equals), line.mid(equals + 1)});
    }
    return result;
}

QString ConnectionTextBlock::value(const QString& name) const {
    for (const auto& [key, value] : entries_) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool ConnectionTextBlock::contains(const QString& name) const {
    for (const auto& entry : entries_) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

ConnectionParameters ConnectionTextBlock::parameters() const {
    ConnectionParameters parameters;
    parameters.database = value(QStringLiteral("SERVER NAME"));
    parameters.userName = value(QStringLiteral("USER NAME"));
    parameters.password = value(QStringLiteral("PASSWORD"));
    parameters.defaultCompany = value(QStringLiteral("DEFAULT COMPANY"));
    return parameters;
}

void ConnectionTextBlock::applyTo(db::Connection& connection) const {
    parameters().applyTo(connection);
}

} // namespace r208::session
