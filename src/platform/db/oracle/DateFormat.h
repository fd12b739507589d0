#pragma once

#include "platform/db/oracle/OracleDate.h"

#include <QString>
#include <QStringList>

namespace r208::db::oracle {

// The names of months and days in one NLS date language.
struct DateLanguage {
    QStringList months;      // January first
    QStringList shortMonths; // MON
    QStringList days;        // Sunday first
    QStringList shortDays;   // DY
    QString am;
    QString pm;

    // The language an NLS_DATE_LANGUAGE or NLS_LANGUAGE value names; American English for
    // null or a language it does not know.
    static const DateLanguage& named(const QString& nlsLanguage);
};

// Oracle's datetime format model: TO_CHAR(date, fmt) and TO_DATE(text, fmt), and the units
// of ROUND and TRUNC. Errors are DatabaseErrors with Oracle's codes.
class DateFormat {
public:
    static constexpr const char* defaultFormat = "DD-MON-RR";

    static QString format(const OracleDate& date, const QString& model, const DateLanguage& language);
    // Fields the text leaves out take Oracle's defaults: this month of this year (from
    // today), day 1, midnight.
    static OracleDate parse(const QString& text, const QString& model, const DateLanguage& language,
                            const OracleDate& today);
    static OracleDate truncate(const OracleDate& date, const QString& unit);
    static OracleDate round(const OracleDate& date, const QString& unit);
};

} // namespace r208::db::oracle
