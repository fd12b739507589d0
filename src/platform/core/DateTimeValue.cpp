#include "platform/core/DateTimeValue.h"

#include <QTime>
#include <cmath>

namespace r208 {

namespace {

const QDate epoch(1899, 12, 30);

double systemNow() {
    return DateTimeValue::fromDateTime(QDateTime::currentDateTime());
}

DateTimeValue::Clock currentClock = &systemNow;

// A date-time value has no time zone (Oracle's DATE has none): it is kept in Qt as UTC, which
// has no daylight-saving gap. A local QDateTime at a midnight that the clocks skipped (Brazil
// before 2019) is invalid and would turn a real date into NULL or an error.
QDateTime wallClock(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC);
}

// Digits at [from, from + count) of text as a number; -1 when any is no digit.
int digits(QStringView text, qsizetype from, qsizetype count) {
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        number = number * 10 + (c - u'0');
    }
    return number;
}

qint64 roundedMilliseconds(double value) {
    return std::llround(value * DateTimeValue::msPerDay);
}

} // namespace

double DateTimeValue::fromDate(const QDate& date) {
    return static_cast<double>(epoch.daysTo(date));
}

double DateTimeValue::fromDateTime(const QDateTime& dateTime) {
    return fromDateAndTime(dateTime.date(), dateTime.time().msecsSinceStartOfDay());
}

double DateTimeValue::fromDateAndTime(const QDate& date, int msecsSinceMidnight) {
    const double days = fromDate(date);
    const double fraction = msecsSinceMidnight / static_cast<double>(msPerDay);
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DateTimeValue::toDateTime(double value) {
    // Negative values count the time of day away from zero, as the fraction's magnitude.
    const qint64 ms = roundedMilliseconds(std::fabs(value));
    qint64 days = ms / msPerDay;
    const qint64 msOfDay = ms % msPerDay;
    if (value < 0) {
        days = -days;
    }
    return wallClock(epoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

QDate DateTimeValue::toDate(double value) {
    return toDateTime(value).date();
}

bool DateTimeValue::hasTimeOfDay(double value) {
    return roundedMilliseconds(std::fabs(value)) % msPerDay != 0;
}

double DateTimeValue::lastInstantOfDay(double value) {
    // Through the calendar, not by adding a fraction: a day before 1899 counts its time of day
    // away from zero, and whole seconds keep the value clear of the next day's midnight however
    // it is rounded on the way to a text or a QDateTime.
    return fromDateTime(wallClock(toDate(value), QTime(23, 59, 59)));
}

QString DateTimeValue::toStorageText(double value) {
    return toDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool DateTimeValue::fromStorageText(const QString& text, double& value) {
    // Read digit by digit: the embedded engine converts every DATE cell it fetches.
    if (text.size() != 19 && text.size() != 10) {
        return false;
    }
    if (text[4] != u'-' || text[7] != u'-') {
        return false;
    }
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    QTime time(0, 0);
    if (text.size() == 19) {
        if (text[10] != u' ' || text[13] != u':' || text[16] != u':') {
            return false;
        }
        time = QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
    }
    if (!date.isValid() || !time.isValid() || digits(text, 0, 4) < 0) {
        return false;
    }
    value = fromDateTime(wallClock(date, time));
    return true;
}

QString DateTimeValue::toDisplayText(double value) {
    const QDateTime dateTime = toDateTime(value);
    QString text = dateTime.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (hasTimeOfDay(value)) {
        text += dateTime.time().toString(QStringLiteral(" HH:mm:ss"));
    }
    return text;
}

bool DateTimeValue::fromDisplayText(const QString& text, double& value) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 10 && trimmed.size() != 19) {
        return false;
    }
    const QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("dd/MM/yyyy"));
    QTime time(0, 0);
    if (trimmed.size() == 19) {
        time = trimmed[10] == u' ' ? QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss")) : QTime();
    }
    if (!date.isValid() || !time.isValid()) {
        return false;
    }
    value = fromDateTime(wallClock(date, time));
    return true;
}

double DateTimeValue::now() {
    return currentClock();
}

void DateTimeValue::setClock(Clock clock) {
    currentClock = clock ? clock : &systemNow;
}

} // namespace r208
