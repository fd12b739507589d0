#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace r208 {

// Date-time values as the module keeps them: a double of days since 30 December 1899,
// the fraction being the time of day. Conversions to and from Qt's types and texts.
class DateTimeValue {
public:
    static double fromDate(const QDate& date);
    static double fromDateTime(const QDateTime& dateTime);
    // The same from a calendar date and the milliseconds since its midnight, without a QDateTime
    // (no time-zone look-up): what a reader of many timestamps needs.
    static double fromDateAndTime(const QDate& date, int msecsSinceMidnight);
    static QDateTime toDateTime(double value);
    static QDate toDate(double value);
    static bool hasTimeOfDay(double value);
    // 23:59:59 of the value's day: the last instant a DATE can hold on it (Oracle's DATE and the
    // embedded storage text keep whole seconds), so a range ending there takes in the whole day
    // and nothing of the next.
    static double lastInstantOfDay(double value);

    // "YYYY-MM-DD HH:MM:SS", the storage text of the embedded database.
    static QString toStorageText(double value);
    // Parses the storage text (or "YYYY-MM-DD"); returns false when it is not one.
    static bool fromStorageText(const QString& text, double& value);

    // "dd/mm/yyyy", followed by " hh:mm:ss" only when the value carries a time of day.
    static QString toDisplayText(double value);
    // Parses "dd/mm/yyyy" (optionally followed by " hh:mm:ss"); returns false when invalid.
    static bool fromDisplayText(const QString& text, double& value);

    // Now, local time, no time-zone conversion. Tests may replace the clock.
    static double now();
    using Clock = double (*)();
    static void setClock(Clock clock);

    // Whole milliseconds of a day, for rounding away binary noise.
    static constexpr qint64 msPerDay = 86400000;
};

} // namespace r208
