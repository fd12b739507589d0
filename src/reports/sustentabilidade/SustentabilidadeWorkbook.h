#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace r208::db {
class ClientDataSet;
}

namespace r208::supplierchecks {
class RestrictionMatcher;
}

namespace r208::sustentabilidade {

// The report as a workbook for auditors. Sheet "R208": a title line (company, production line
// and period, as the printed header names them), the thirteen column captions of the printed
// report, one row per report row in the rows' order with typed cells (counts as numbers, the
// slaughter date as a date cell, texts as texts), and a totals row of the five counts; the
// header is frozen and carries an auto-filter. Sheet "Verificação": the supplier checks'
// findings (with the restriction lists' findings when lists are given), or one line saying that
// there are none. Sheet "Resumo": the heads of each category per month of the period with their
// totals and a stacked column chart, the number of suppliers, the findings per kind and the lists
// consulted.
class SustentabilidadeWorkbook {
public:
    // Sheet rows, counted from 1 as a spreadsheet shows them.
    static constexpr int titleSheetRow = 1;
    static constexpr int headerSheetRow = 2;
    static constexpr int firstDataSheetRow = 3;

    // The rows are read when write runs; the dates are the period the rows were fetched for.
    SustentabilidadeWorkbook(const db::ClientDataSet& rows, double dataInicial, double dataFinal);

    // Writes the workbook; an existing file is replaced only once the new one is complete.
    // Raises IoError naming the file when it cannot be written, DatabaseError when the rows
    // lack a report column, Error when they do not fit in a sheet.
    void write(const QString& fileName) const;
    // Writes the workbook straight into temporaryName, a private file that stands in for
    // fileName (the name its messages give) until it is complete.
    void writeInto(const QString& temporaryName, const QString& fileName) const;

    // Told of the report rows written, every few hundred rows and after the last; it may
    // throw (the user cancelled), and the write then stops.
    using ProgressHandler = std::function<void(int rowsWritten, int rowCount)>;
    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    // The restriction lists the rows' suppliers are looked up in; none by default. They must
    // outlive write.
    void setRestrictionLists(const supplierchecks::RestrictionMatcher* lists) { lists_ = lists; }

    // The sheet row that shows a report row (index from 0).
    static int sheetRow(int reportRow) { return firstDataSheetRow + reportRow; }
    static const QStringList& columnCaptions();
    static QString titleLine(const db::ClientDataSet& rows, double dataInicial, double dataFinal);

private:
    const db::ClientDataSet& rows_;
    double dataInicial_;
    double dataFinal_;
    ProgressHandler progress_;
    const supplierchecks::RestrictionMatcher* lists_ = nullptr;
};

} // namespace r208::sustentabilidade
