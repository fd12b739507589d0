#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The sustainability report written by hand for SQLite (ANSI joins, the routines written out,
// the permission as a look-up in the grants table), run straight on a database folder's files.
// It is the independent reference for the module's report rows and the baseline of their
// benchmarks.
class NativeReportQuery {
public:
    explicit NativeReportQuery(const QString& folder);
    ~NativeReportQuery();
    NativeReportQuery(const NativeReportQuery&) = delete;
    NativeReportQuery& operator=(const NativeReportQuery&) = delete;

    // Dates are storage texts "YYYY-MM-DD HH:MM:SS"; company and line 0 stand for all.
    struct Request {
        QString user;
        double company = 0;
        double line = 0;
        QString from;
        QString to;
    };

    // Every cell of every row, row after row, as the module's result set holds them (the
    // slaughter date a date-time value); returns the number of columns.
    int cells(const Request& request, std::vector<r208::db::Value>& out);

    // The report rows as CSV lines without line ends, in the r208 command's format (counts as
    // whole numbers, dates dd/mm/yyyy with the time only when there is one).
    QStringList csvLines(const QString& user, double company, double line, const QString& from,
                         const QString& to);

private:
    r208::db::Value cell(int column) const;
    void check(int status) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};
