#pragma once

#include <QString>
#include <QtGlobal>

namespace r208::db::oracle {

// One value of Oracle's DATE type: a day of the proleptic Gregorian calendar and a time of
// day to the second. The embedded database stores it as the text "YYYY-MM-DD HH:MM:SS".
struct OracleDate {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Parses exactly the 19-character storage text (a valid day and time) or its first 10
    // characters; false for anything else.
    static bool fromStorage(const char* text, qsizetype length, OracleDate& out);
    static bool fromStorage(const QString& text, OracleDate& out);
    QString storageText() const;

    // Days since 1 January 1970 (negative before), for arithmetic.
    qint64 dayNumber() const;
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    static OracleDate fromDayNumber(qint64 days, int secondsOfDay = 0);
    // Days and their fraction since 1 January 1970; rounds to the second, as Oracle does.
    double serial() const;
    static OracleDate fromSerial(double serial);
    // The date moved by days and their fraction; ORA-01841 when that leaves years 1 to 9999.
    static OracleDate moved(const OracleDate& date, double days);

    int dayOfWeek() const; // 1 = Sunday ... 7 = Saturday
    int dayOfYear() const;
    bool isLastDayOfMonth() const { return day == daysInMonth(year, month); }
    static int daysInMonth(int year, int month);
    static bool inRange(int year) { return year >= -4712 && year <= 9999 && year != 0; }
};

} // namespace r208::db::oracle
