#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QStringList>
#include <memory>

// A small report with a known band set, over rows held in memory.
// Page A4 portrait, 10 mm margins: a printable height of 277 mm.
// Header 20 mm ("Empresa:" and the row's EMPRESA), detail 10 mm growing with the wrapped
// NOME (10 pt) and two stretching rules, summary 10 mm ("Fim" under a rule), footer 7 mm
// ("Pág." and the page number). So 25 one-line rows fill a page exactly.
struct ReportFixture {
    static constexpr int rowsPerPage = 25;

    ReportFixture();

    // Rows named "Nome 1", "Nome 2", ...; EMPRESA is "Empresa A" for the first
    // companyBreak rows and "Empresa B" after; one row may carry a long name instead.
    void setRows(int count, int companyBreak = 1 << 30, int longRow = -1, const QString& longName = {});

    r208::db::ClientDataSet dataSet;
    std::unique_ptr<r208::report::Report> report;
};

// The texts of a page in drawing order.
QStringList pageTexts(const r208::report::Page& page);
// The first text run with that text, or null.
const r208::report::DrawCommand* findRun(const r208::report::Page& page, const QString& text);
// "w01 w02 ... wNN".
QString numberedWords(int count);
