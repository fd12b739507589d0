#include "platform/db/OdbcDiagnostics.h"

#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace r208::db {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

namespace {

QString fromWide(const SQLWCHAR* text, qsizetype length) {
    return QString(reinterpret_cast<const QChar*>(text), length);
}

} // namespace

OdbcDiagnostics OdbcDiagnostics::of(short handleType, void* handle) {
    OdbcDiagnostics result;
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN status = SQLGetDiagRecW(handleType, handle, record, state, &native, nullptr, 0, &length);
        if (!SQL_SUCCEEDED(status)) {
            break;
        }
        std::vector<SQLWCHAR> message(static_cast<size_t>(length) + 1);
        status = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        if (!SQL_SUCCEEDED(status)) {
            break;
        }
        const QString text =
            fromWide(message.data(), std::min<qsizetype>(length, static_cast<qsizetype>(message.size()) - 1))
                .trimmed();
        if (record == 1) {
            result.state_ = fromWide(state, SQL_SQLSTATE_SIZE);
            result.nativeCode_ = static_cast<int>(native);
        }
        if (!text.isEmpty() && !messages.contains(text)) {
            messages.append(text);
        }
    }
    result.text_ = messages.join(QLatin1Char(' '));
    if (!result.state_.isEmpty()) {
        result.text_ +=
            QStringLiteral(" (SQLSTATE %1, native %2)").arg(result.state_).arg(result.nativeCode_);
    }
    static const QRegularExpression oracleNumber(QStringLiteral("ORA-(\\d{5})"));
    const QRegularExpressionMatch match = oracleNumber.match(result.text_);
    result.oracleCode_ = match.hasMatch() ? match.captured(1).toInt() : 0;
    return result;
}

} // namespace r208::db
