#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The sustainability report written by hand for SQLite (ANSI joins, the routines written out,
// the permission as a look-up in the grants table), run straight on a database folder's files.
// It is the independent reference for the command's output and the baseline of its benchmark.
class NativeReportQuery {
public:
    explicit NativeReportQuery(const QString& folder);
    ~NativeReportQuery();
    NativeReportQuery(const NativeReportQuery&) = delete;
    NativeReportQuery& operator=(const NativeReportQuery&) = delete;

    // The report rows for a user, as CSV lines without line ends, in the command's format
    // (counts as whole numbers, dates dd/mm/yyyy with the time only when there is one).
    // Dates are storage texts "YYYY-MM-DD HH:MM:SS"; company and line 0 stand for all.
    QStringList csvLines(const QString& user, double company, double line, const QString& from,
                         const QString& to);

    static QString csvField(const QString& text);

private:
    QString cellText(int column) const;
    void check(int status) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};
