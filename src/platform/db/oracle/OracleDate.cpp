#include "platform/db/oracle/OracleDate.h"

#include "platform/core/DatabaseError.h"

#include <cmath>
#include <cstdio>

namespace r208::db::oracle {

namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int digits(const char* text, int count, bool& ok) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Howard Hinnant's civil calendar algorithms.
qint64 daysFromCivil(qint64 y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int& year, int& month, int& day) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

int OracleDate::daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : lengths[month - 1];
}

bool OracleDate::fromStorage(const char* text, qsizetype length, OracleDate& out) {
    if (length != 19 && length != 10) {
        return false;
    }
    if (text[4] != '-' || text[7] != '-') {
        return false;
    }
    bool ok = true;
    OracleDate date;
    date.year = digits(text, 4, ok);
    date.month = digits(text + 5, 2, ok);
    date.day = digits(text + 8, 2, ok);
    if (length == 19) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') {
            return false;
        }
        date.hour = digits(text + 11, 2, ok);
        date.minute = digits(text + 14, 2, ok);
        date.second = digits(text + 17, 2, ok);
    }
    if (!ok || date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month) || date.hour > 23 || date.minute > 59 ||
        date.second > 59) {
        return false;
    }
    out = date;
    return true;
}

bool OracleDate::fromStorage(const QString& text, OracleDate& out) {
    const QByteArray latin = text.toLatin1();
    return fromStorage(latin.constData(), latin.size(), out);
}

QString OracleDate::storageText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return QString::fromLatin1(buffer);
}

qint64 OracleDate::dayNumber() const {
    return daysFromCivil(year, month, day);
}

OracleDate OracleDate::fromDayNumber(qint64 days, int secondsOfDay) {
    OracleDate date;
    civilFromDays(days, date.year, date.month, date.day);
    date.hour = secondsOfDay / 3600;
    date.minute = secondsOfDay / 60 % 60;
    date.second = secondsOfDay % 60;
    return date;
}

double OracleDate::serial() const {
    return static_cast<double>(dayNumber()) + secondsOfDay() / 86400.0;
}

OracleDate OracleDate::fromSerial(double serial) {
    const double totalSeconds = std::round(serial * 86400.0);
    const qint64 seconds = static_cast<qint64>(totalSeconds);
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return fromDayNumber(days, static_cast<int>(rest));
}

OracleDate OracleDate::moved(const OracleDate& date, double days) {
    // From 1 January of year 1 to 31 December 9999, counted from 1970.
    constexpr double first = -719162;
    constexpr double last = 2932896;
    const double serial = date.serial() + days;
    if (!(serial >= first && serial < last + 1)) {
        throw DatabaseError(
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"), 1841);
    }
    return fromSerial(serial);
}

int OracleDate::dayOfWeek() const {
    // 1 January 1970 was a Thursday (5 when Sunday is 1).
    const qint64 days = dayNumber();
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

int OracleDate::dayOfYear() const {
    return static_cast<int>(dayNumber() - daysFromCivil(year, 1, 1)) + 1;
}

} // namespace r208::db::oracle
