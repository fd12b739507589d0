#include "reports/sustentabilidade/SustentabilidadeWorkbook.h"

#include "reports/sustentabilidade/SupplierVerification.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeSummary.h"
#include "reports/sustentabilidade/WorkbookPackageCheck.h"

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/OutputFile.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <vector>

namespace r208::sustentabilidade {

namespace {

enum class CellKind { Text, Count, Date };

struct SheetColumn {
    const char* caption;
    const char* field;
    CellKind kind;
};

// The printed report's columns, in its order (cows before heifers, steers before bulls).
// clang-format off
const std::array<SheetColumn, 13> sheetColumns{{
    {"Filial",            "FILIAL",           CellKind::Text},
    {"CPF/CNPJ",          "CPF_CNPJ",         CellKind::Text},
    {"CAR",               "NUMERO_CAR",       CellKind::Text},
    {"Pecuarista",        "NOME_PECUARISTA",  CellKind::Text},
    {"Propriedade Rural", "NOME_PROPRIEDADE", CellKind::Text},
    {"Cidade",            "CIDADE",           CellKind::Text},
    {"Estado",            "UF",               CellKind::Text},
    {"Vaca",              "VACA",             CellKind::Count},
    {"Novilha",           "NOVILHA",          CellKind::Count},
    {"Novilho",           "NOVILHO",          CellKind::Count},
    {"Touro",             "TOURO",            CellKind::Count},
    {"Total",             "TOTAL",            CellKind::Count},
    {"Data Abate",        "DATA_ABATE",       CellKind::Date},
}};
// clang-format on

constexpr lxw_row_t maximumSheetRows = 1048576;
constexpr int longestCellText = 32767;
constexpr double narrowestColumn = 6;
constexpr double widestColumn = 60;
// Rows between progress reports: a status line that handles events on each report would
// otherwise cost more than the rows.
constexpr int progressStep = 256;

lxw_row_t zeroBased(int sheetRow) {
    return static_cast<lxw_row_t>(sheetRow - 1);
}

[[noreturn]] void failWith(lxw_error status) {
    throw Error(
        QStringLiteral("A planilha não pôde ser montada: %1").arg(QString::fromUtf8(lxw_strerror(status))));
}

void check(lxw_error status) {
    if (status != LXW_NO_ERROR) {
        failWith(status);
    }
}

// The widest text of each column, in characters, for widths that fit.
class ColumnWidths {
public:
    explicit ColumnWidths(std::size_t columns)
        : widths_(columns, 0) {}

    void fit(std::size_t column, qsizetype characters) {
        widths_[column] = std::max(widths_[column], static_cast<double>(characters));
    }

    void apply(lxw_worksheet* sheet) const {
        for (std::size_t column = 0; column < widths_.size(); ++column) {
            const double width = std::clamp(widths_[column] + 2, narrowestColumn, widestColumn);
            check(worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                       width, nullptr));
        }
    }

private:
    std::vector<double> widths_;
};

// One sheet written row after row, as the workbook's constant-memory mode requires.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet* sheet, std::size_t columns)
        : sheet_(sheet)
        , widths_(columns) {}

    void text(lxw_row_t row, std::size_t column, const QString& value, lxw_format* format = nullptr,
              bool fits = true) {
        if (value.size() > longestCellText) {
            throw Error(
                QStringLiteral("Um texto de %1 caracteres não cabe numa célula da planilha (linha %2).")
                    .arg(value.size())
                    .arg(row + 1));
        }
        check(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), value.toUtf8().constData(),
                                     format));
        if (fits) {
            widths_.fit(column, value.size());
        }
    }

    void number(lxw_row_t row, std::size_t column, double value, lxw_format* format, qsizetype shownWidth) {
        check(worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(column), value, format));
        widths_.fit(column, shownWidth);
    }

    void sum(lxw_row_t row, std::size_t column, const QString& formula, double value, lxw_format* format) {
        check(worksheet_write_formula_num(sheet_, row, static_cast<lxw_col_t>(column),
                                          formula.toUtf8().constData(), format, value));
        widths_.fit(column, QString::number(value, 'f', 0).size());
    }

    // The frozen rows and the filter, before any cell: in constant-memory mode the library
    // refuses a filter over rows already written.
    void frame(lxw_row_t frozenRows, lxw_row_t filterFirst, lxw_row_t filterLast, std::size_t columns) {
        worksheet_freeze_panes(sheet_, frozenRows, 0);
        check(worksheet_autofilter(sheet_, filterFirst, 0, filterLast, static_cast<lxw_col_t>(columns - 1)));
    }

    void finish() { widths_.apply(sheet_); }

private:
    lxw_worksheet* sheet_;
    ColumnWidths widths_;
};

// The workbook object of the library, closed (and so freed) on every path.
class WorkbookHandle {
public:
    // The library keeps the rows in temporary files of its own until it closes: they go into
    // the folder of fileName (the target's), never into the system's temporary folder, and are
    // unlinked as soon as they are made.
    explicit WorkbookHandle(const QString& fileName)
        : temporaryFolder_(QFile::encodeName(QFileInfo(fileName).absolutePath())) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = temporaryFolder_.data();
        workbook_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
        if (workbook_ == nullptr) {
            throw Error(QStringLiteral("A planilha não pôde ser criada."));
        }
    }
    ~WorkbookHandle() {
        if (workbook_ != nullptr) {
            workbook_close(workbook_);
        }
    }
    WorkbookHandle(const WorkbookHandle&) = delete;
    WorkbookHandle& operator=(const WorkbookHandle&) = delete;

    lxw_workbook* get() const { return workbook_; }

    // Writes the file. A failing file operation leaves its errno behind, which says why in
    // Portuguese; otherwise the library's own message names what failed.
    void close(const QString& fileName) {
        errno = 0;
        const lxw_error status = workbook_close(workbook_);
        const int cause = errno;
        workbook_ = nullptr;
        if (status != LXW_NO_ERROR) {
            const QString reason = isFileOperation(status) && cause != 0
                                       ? SystemErrorText::of(cause)
                                       : QStringLiteral("erro da biblioteca de planilhas (%1)")
                                             .arg(QString::fromUtf8(lxw_strerror(status)));
            throw IoError(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, reason));
        }
    }

private:
    static bool isFileOperation(lxw_error status) {
        return status == LXW_ERROR_CREATING_XLSX_FILE || status == LXW_ERROR_CREATING_TMPFILE ||
               status == LXW_ERROR_READING_TMPFILE || status == LXW_ERROR_ZIP_FILE_OPERATION ||
               status == LXW_ERROR_ZIP_FILE_ADD || status == LXW_ERROR_ZIP_CLOSE;
    }

    QByteArray temporaryFolder_;
    lxw_workbook* workbook_ = nullptr;
};

struct Formats {
    explicit Formats(lxw_workbook* workbook)
        : title(workbook_add_format(workbook))
        , header(workbook_add_format(workbook))
        , count(workbook_add_format(workbook))
        , date(workbook_add_format(workbook))
        , dateTime(workbook_add_format(workbook))
        , total(workbook_add_format(workbook)) {
        format_set_bold(title);
        format_set_bold(header);
        format_set_border(header, LXW_BORDER_THIN);
        format_set_bg_color(header, 0xEEEEEE);
        format_set_num_format(count, "0");
        format_set_num_format(date, "dd/mm/yyyy");
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
        format_set_bold(total);
        format_set_num_format(total, "0");
        format_set_top(total, LXW_BORDER_THIN);
    }

    lxw_format* title;
    lxw_format* header;
    lxw_format* count;
    lxw_format* date;
    lxw_format* dateTime;
    lxw_format* total;
};

// The single value of a column over all rows, "<Todas>" when they differ.
QString sharedValue(const db::ResultSet& rows, const char* field) {
    const int column = rows.columnIndex(QString::fromLatin1(field));
    if (column < 0 || rows.rowCount() == 0) {
        return QString();
    }
    const QString first = rows.value(0, column).asText();
    for (int row = 1; row < rows.rowCount(); ++row) {
        if (rows.value(row, column).asText() != first) {
            return QStringLiteral("<Todas>");
        }
    }
    return first;
}

std::vector<int> columnIndexes(const db::ResultSet& rows) {
    std::vector<int> indexes;
    for (const SheetColumn& column : sheetColumns) {
        indexes.push_back(SustentabilidadeData::requiredColumn(rows, column.field));
    }
    return indexes;
}

void requireRoom(qsizetype rows, const QString& sheet) {
    if (rows > static_cast<qsizetype>(maximumSheetRows)) {
        throw Error(
            QStringLiteral("A planilha \"%1\" teria %2 linhas, mais do que as %3 que uma planilha comporta.")
                .arg(sheet)
                .arg(rows)
                .arg(maximumSheetRows));
    }
}

QString columnLetter(std::size_t column) {
    return QString(QLatin1Char(static_cast<char>('A' + column)));
}

void writeReportSheet(lxw_workbook* workbook, const Formats& formats, const db::ResultSet& rows,
                      const QString& title, const SustentabilidadeWorkbook::ProgressHandler& progress) {
    const int rowCount = rows.rowCount();
    requireRoom(SustentabilidadeWorkbook::sheetRow(rowCount), QStringLiteral("R208"));
    const std::vector<int> indexes = columnIndexes(rows);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "R208");
    SheetWriter writer(sheet, sheetColumns.size());
    // The filter covers the captions and the report rows, never the totals.
    const lxw_row_t totalsRow = zeroBased(SustentabilidadeWorkbook::sheetRow(rowCount));
    writer.frame(zeroBased(SustentabilidadeWorkbook::firstDataSheetRow),
                 zeroBased(SustentabilidadeWorkbook::headerSheetRow), totalsRow - 1, sheetColumns.size());
    writer.text(zeroBased(SustentabilidadeWorkbook::titleSheetRow), 0, title, formats.title, false);
    for (std::size_t column = 0; column < sheetColumns.size(); ++column) {
        writer.text(zeroBased(SustentabilidadeWorkbook::headerSheetRow), column,
                    QString::fromUtf8(sheetColumns[column].caption), formats.header);
    }
    std::array<double, sheetColumns.size()> sums{};
    for (int row = 0; row < rowCount; ++row) {
        const lxw_row_t sheetRow = zeroBased(SustentabilidadeWorkbook::sheetRow(row));
        for (std::size_t column = 0; column < sheetColumns.size(); ++column) {
            const db::Value& value = rows.value(row, indexes[column]);
            if (value.isNull()) {
                continue;
            }
            switch (sheetColumns[column].kind) {
            case CellKind::Count: {
                const double count = value.asFloat();
                sums[column] += count;
                writer.number(sheetRow, column, count, formats.count, QString::number(count, 'f', 0).size());
                break;
            }
            case CellKind::Date:
                if (value.kind() == db::Value::Kind::DateTime) {
                    const double date = value.asDateTime();
                    const bool timed = DateTimeValue::hasTimeOfDay(date);
                    writer.number(sheetRow, column, date, timed ? formats.dateTime : formats.date,
                                  timed ? 19 : 10);
                    break;
                }
                writer.text(sheetRow, column, value.asText());
                break;
            case CellKind::Text:
                writer.text(sheetRow, column, value.asText());
                break;
            }
        }
        const int written = row + 1;
        if (progress && (written % progressStep == 0 || written == rowCount)) {
            progress(written, rowCount);
        }
    }
    writer.text(totalsRow, 0, QStringLiteral("Total"), formats.total);
    for (std::size_t column = 0; column < sheetColumns.size(); ++column) {
        if (sheetColumns[column].kind != CellKind::Count) {
            continue;
        }
        const QString formula = rowCount == 0 ? QStringLiteral("=0")
                                              : QStringLiteral("=SUM(%1%2:%1%3)")
                                                    .arg(columnLetter(column))
                                                    .arg(SustentabilidadeWorkbook::firstDataSheetRow)
                                                    .arg(SustentabilidadeWorkbook::sheetRow(rowCount - 1));
        writer.sum(totalsRow, column, formula, sums[column], formats.total);
    }
    writer.finish();
}

void writeVerificationSheet(lxw_workbook* workbook, const Formats& formats,
                            const std::vector<SupplierVerification::Finding>& findings) {
    requireRoom(static_cast<qsizetype>(findings.size()) + 1, QStringLiteral("Verificação"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Verificação");
    const QStringList& captions = SupplierVerification::captions();
    SheetWriter writer(sheet, static_cast<std::size_t>(captions.size()));
    if (findings.empty()) {
        writer.text(0, 0, SupplierVerification::noFindingText(), nullptr, false);
        return;
    }
    writer.frame(1, 0, static_cast<lxw_row_t>(findings.size()), static_cast<std::size_t>(captions.size()));
    for (qsizetype column = 0; column < captions.size(); ++column) {
        writer.text(0, static_cast<std::size_t>(column), captions[column], formats.header);
    }
    lxw_row_t row = 1;
    for (const SupplierVerification::Finding& finding : findings) {
        const int shownRow = SustentabilidadeWorkbook::sheetRow(finding.reportRow);
        writer.number(row, 0, shownRow, nullptr, QString::number(shownRow).size());
        writer.text(row, 1, finding.producer);
        writer.text(row, 2, finding.property);
        writer.text(row, 3, finding.check.field);
        writer.text(row, 4, finding.check.value);
        writer.text(row, 5, finding.check.text);
        ++row;
    }
    writer.finish();
}

// Cells of the "Resumo" sheet's month table, counted from 0.
constexpr lxw_row_t summaryHeaderRow = 1;
constexpr lxw_row_t summaryFirstMonthRow = 2;
constexpr int categoryCount = 4; // the chart stacks the categories, not their total

QString sheetRange(lxw_row_t firstRow, std::size_t column, lxw_row_t lastRow) {
    return QStringLiteral("=Resumo!$%1$%2:$%1$%3")
        .arg(columnLetter(column))
        .arg(firstRow + 1)
        .arg(lastRow + 1);
}

void addMonthChart(lxw_workbook* workbook, lxw_worksheet* sheet, std::size_t monthCount) {
    if (monthCount == 0) {
        return;
    }
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN_STACKED);
    const lxw_row_t lastRow = summaryFirstMonthRow + static_cast<lxw_row_t>(monthCount) - 1;
    const QByteArray categories = sheetRange(summaryFirstMonthRow, 0, lastRow).toUtf8();
    for (int category = 0; category < categoryCount; ++category) {
        const std::size_t column = static_cast<std::size_t>(category) + 1;
        const QByteArray values = sheetRange(summaryFirstMonthRow, column, lastRow).toUtf8();
        lxw_chart_series* series = chart_add_series(chart, categories.constData(), values.constData());
        const QByteArray name =
            QStringLiteral("=Resumo!$%1$%2").arg(columnLetter(column)).arg(summaryHeaderRow + 1).toUtf8();
        chart_series_set_name(series, name.constData());
    }
    chart_title_set_name(chart, "Cabeças abatidas por mês e categoria");
    chart_axis_set_name(chart->x_axis, "Mês");
    chart_axis_set_name(chart->y_axis, "Cabeças");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chart_options options{};
    options.x_scale = 1.6;
    options.y_scale = 1.4;
    check(worksheet_insert_chart_opt(sheet, summaryHeaderRow, 8, chart, &options));
}

void writeSummarySheet(lxw_workbook* workbook, const Formats& formats, const SustentabilidadeSummary& summary,
                       const QString& title, const supplierchecks::RestrictionMatcher* lists) {
    requireRoom(static_cast<qsizetype>(summary.months.size() + summary.findingsPerKind.size()) + 64,
                QStringLiteral("Resumo"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Resumo");
    const std::size_t columns = SustentabilidadeSummary::countCaptions.size() + 1;
    SheetWriter writer(sheet, columns);
    writer.text(0, 0, title, formats.title, false);
    writer.text(summaryHeaderRow, 0, QStringLiteral("Mês"), formats.header);
    for (std::size_t i = 0; i < SustentabilidadeSummary::countCaptions.size(); ++i) {
        writer.text(summaryHeaderRow, i + 1, QString::fromUtf8(SustentabilidadeSummary::countCaptions[i]),
                    formats.header);
    }
    lxw_row_t row = summaryFirstMonthRow;
    for (const SustentabilidadeSummary::Month& month : summary.months) {
        writer.text(row, 0, month.label);
        for (std::size_t i = 0; i < month.counts.size(); ++i) {
            writer.number(row, i + 1, month.counts[i], formats.count,
                          QString::number(month.counts[i], 'f', 0).size());
        }
        ++row;
    }
    const lxw_row_t lastMonthRow = row - 1;
    writer.text(row, 0, QStringLiteral("Total"), formats.total);
    for (std::size_t i = 0; i < summary.totals.size(); ++i) {
        const QString formula = summary.months.empty() ? QStringLiteral("=0")
                                                       : QStringLiteral("=SUM(%1%2:%1%3)")
                                                             .arg(columnLetter(i + 1))
                                                             .arg(summaryFirstMonthRow + 1)
                                                             .arg(lastMonthRow + 1);
        writer.sum(row, i + 1, formula, summary.totals[i], formats.total);
    }
    row += 2;
    // Section titles stand in bold across the columns: a caption's box would hold only the first.
    writer.text(row, 0, QStringLiteral("Pecuaristas"), formats.title, false);
    writer.number(row, 1, summary.suppliers, formats.count, QString::number(summary.suppliers).size());
    row += 2;
    writer.text(row++, 0, QStringLiteral("Constatações por tipo"), formats.title, false);
    if (summary.findingsPerKind.empty()) {
        writer.text(row++, 0, QStringLiteral("Nenhuma constatação"), nullptr, false);
    }
    for (const auto& [kind, count] : summary.findingsPerKind) {
        writer.number(row, 0, count, formats.count, QString::number(count).size());
        writer.text(row++, 1, kind, nullptr, false);
    }
    if (lists != nullptr && !lists->lists().empty()) {
        ++row;
        writer.text(row++, 0, QStringLiteral("Listas de restrição consultadas"), formats.title, false);
        for (const supplierchecks::RestrictionList& list : lists->lists()) {
            const auto entries = static_cast<double>(list.entries().size());
            writer.number(row, 0, entries, formats.count, QString::number(entries, 'f', 0).size());
            QString text = QStringLiteral("entradas de %1").arg(list.fileName());
            const std::size_t unreadable = list.problems().size();
            if (unreadable == 1) {
                text += QStringLiteral(" (1 linha ilegível deixada de lado)");
            } else if (unreadable > 1) {
                text += QStringLiteral(" (%1 linhas ilegíveis deixadas de lado)").arg(unreadable);
            }
            writer.text(row++, 1, text, nullptr, false);
        }
    }
    addMonthChart(workbook, sheet, summary.months.size());
    writer.finish();
}

} // namespace

SustentabilidadeWorkbook::SustentabilidadeWorkbook(const db::ClientDataSet& rows, double dataInicial,
                                                   double dataFinal)
    : rows_(rows)
    , dataInicial_(dataInicial)
    , dataFinal_(dataFinal) {}

const QStringList& SustentabilidadeWorkbook::columnCaptions() {
    static const QStringList captions = [] {
        QStringList list;
        for (const SheetColumn& column : sheetColumns) {
            list << QString::fromUtf8(column.caption);
        }
        return list;
    }();
    return captions;
}

QString SustentabilidadeWorkbook::titleLine(const db::ClientDataSet& rows, double dataInicial,
                                            double dataFinal) {
    return QStringLiteral("R208 - Empresa: %1 - Linha Produção: %2 - Período: %3 a %4")
        .arg(sharedValue(rows.rows(), "EMPRESA"), sharedValue(rows.rows(), "LINHA_PRODUCAO"),
             DateTimeValue::toDisplayText(dataInicial), DateTimeValue::toDisplayText(dataFinal));
}

void SustentabilidadeWorkbook::write(const QString& fileName) const {
    // The library writes to a file name of its own; the target only ever sees a complete one.
    report::OutputFile::writeThrough(
        fileName, [&](const QString& temporaryName) { writeInto(temporaryName, fileName); });
}

void SustentabilidadeWorkbook::writeInto(const QString& temporaryName, const QString& fileName) const {
    const std::vector<SupplierVerification::Finding> findings =
        SupplierVerification::findings(rows_, lists_, dataFinal_);
    const SustentabilidadeSummary summary =
        SustentabilidadeSummary::of(rows_, dataInicial_, dataFinal_, findings);
    WorkbookHandle workbook(temporaryName);
    const Formats formats(workbook.get());
    const QString title = titleLine(rows_, dataInicial_, dataFinal_);
    writeReportSheet(workbook.get(), formats, rows_.rows(), title, progress_);
    writeVerificationSheet(workbook.get(), formats, findings);
    writeSummarySheet(workbook.get(), formats, summary, title, lists_);
    workbook.close(fileName);
    WorkbookPackageCheck::verify(temporaryName, fileName);
}

} // namespace r208::sustentabilidade
