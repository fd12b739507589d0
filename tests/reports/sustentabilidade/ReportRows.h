#pragma once

#include <QString>

#include <vector>

namespace r208::db {
class ClientDataSet;
}

// Report rows written by hand, with the report statement's columns in its order, for tests of
// what is made of the rows (the workbook, the supplier checks) without a database.
struct ReportRow {
    QString document;
    QString car;
    QString producer;
    QString property;
    QString city;
    QString state;
    int novilha = 0;
    int vaca = 0;
    int touro = 0;
    int novilho = 0;
    double date = 0; // a date-time value; 0 stands for none (null)
    QString line = QStringLiteral("01 - ABATE BOVINO");
    QString company = QStringLiteral("01 - FRIGORIFICO MODELO LTDA");
};

void openReportRows(r208::db::ClientDataSet& dataSet, const std::vector<ReportRow>& rows);
