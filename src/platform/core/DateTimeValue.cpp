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

qint64 roundedMilliseconds(double value) {
    return std::llround(value * DateTimeValue::msPerDay);
}

} // namespace

double DateTimeValue::fromDate(const QDate& date) {
    return static_cast<double>(epoch.daysTo(date));
}

double DateTimeValue::fromDateTime(const QDateTime& dateTime) {
    const double days = fromDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / static_cast<double>(msPerDay);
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
    return QDateTime(epoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

QDate DateTimeValue::toDate(double value) {
    return toDateTime(value).date();
}

bool DateTimeValue::hasTimeOfDay(double value) {
    return roundedMilliseconds(std::fabs(value)) % msPerDay != 0;
}

QString DateTimeValue::toStorageText(double value) {
    return toDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool DateTimeValue::fromStorageText(const QString& text, double& value) {
    QDateTime parsed;
    if (text.size() == 19) {
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (text.size() == 10) {
        parsed = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    }
    if (!parsed.isValid()) {
        return false;
    }
    value = fromDateTime(parsed);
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
    QDateTime parsed;
    if (trimmed.size() == 10) {
        parsed = QDateTime(QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    } else if (trimmed.size() == 19) {
        parsed = QDateTime::fromString(trimmed, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (!parsed.isValid()) {
        return false;
    }
    value = fromDateTime(parsed);
    return true;
}

double DateTimeValue::now() {
    return currentClock();
}

void DateTimeValue::setClock(Clock clock) {
    currentClock = clock ? clock : &systemNow;
}

} // namespace r208
