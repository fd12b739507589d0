#pragma once

#include "platform/core/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>
#include <QtTest>
#include <functional>

namespace r208::erpdb::testing {

// The rows of a result as texts, cells joined by "|" (null as "NULL"), for compact expectations.
inline QStringList rowTexts(const db::ResultSet& result) {
    QStringList rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < result.columnCount(); ++c) {
            const db::Value& value = result.value(r, c);
            cells << (value.isNull() ? QStringLiteral("NULL") : value.asText());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Runs action and returns the Oracle code of the DatabaseError it raised (0 when none was raised).
inline int oracleCodeOf(const std::function<void()>& action, QString* message = nullptr) {
    try {
        action();
    } catch (const DatabaseError& error) {
        if (message)
            *message = error.message();
        return error.oracleCode();
    }
    return 0;
}

} // namespace r208::erpdb::testing
