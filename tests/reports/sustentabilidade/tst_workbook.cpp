// The workbook for auditors, read back from the file: sheets, typed cells, frozen header,
// filter, widths, totals and the supplier checks' findings.

#include "ReportRows.h"
#include "WorkbookReader.h"

#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"
#include "reports/supplierchecks/RestrictionMatcher.h"
#include "reports/sustentabilidade/SupplierVerification.h"
#include "reports/sustentabilidade/SustentabilidadeWorkbook.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace r208;
using sustentabilidade::SustentabilidadeWorkbook;

namespace {

// The two numbers differ in form as well as in state: this one groups its last 32 characters with
// dots, the Goiás one runs them together. The widths test counts on the 50 characters here, and
// the lists test matches a dotted list entry against the undotted number.
const QString sorrisoCar = QStringLiteral("MT-5107925-1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A");
const QString goianiaCar = QStringLiteral("GO-5208707-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A");

// Gives the day count that the data set and the workbook take, with the time of day as its
// fraction: 10:30 adds 10.5 / 24 = 0.4375.
double date(int day, int month, int year, int hour = 0, int minute = 0) {
    return DateTimeValue::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// The base of the other rows: it passes the supplier checks, so a finding in a test comes from
// what that test changed. Its four counts add up to 8. The fields follow another order than the
// printed columns, so compare by name when changing a count. Company, branch and production line
// stay at the defaults of ReportRow.
ReportRow soundRow() {
    ReportRow row;
    row.document = QStringLiteral("012.345.678-90");
    row.car = sorrisoCar;
    row.producer = QStringLiteral("JOÃO DA SILVA");
    row.property = QStringLiteral("FAZENDA BOA VISTA");
    row.city = QStringLiteral("SORRISO");
    row.state = QStringLiteral("MT");
    row.novilha = 4;
    row.vaca = 1;
    row.touro = 2;
    row.novilho = 1;
    row.date = date(5, 3, 2024);
    return row;
}

// Wrong check digits, and a Goiás CAR on a Mato Grosso property; slaughtered at 10:30.
ReportRow badDocumentRow() {
    // City and state stay those of the sound row, which is what makes the Goiás CAR a mismatch.
    // The check digits for 529.982.247 work out to 25, so 24 fails by one. The names carry the
    // characters that XML must escape. Gives two findings, on the document and on the CAR.
    ReportRow row = soundRow();
    row.document = QStringLiteral("529.982.247-24");
    row.car = goianiaCar;
    row.producer = QStringLiteral("PEDRO <&> D'ÁVILA");
    row.property = QStringLiteral("SÍTIO \"DAS ÁGUAS\"");
    row.novilha = 0;
    row.vaca = 2;
    row.touro = 0;
    row.novilho = 3;
    row.date = date(7, 3, 2024, 10, 30);
    return row;
}

// No CAR, no city, no state.
ReportRow unknownPlaceRow() {
    // The CNPJ itself is sound, so this row gives three findings: CAR, city and state. Its counts,
    // 10 to 40, differ from one another, so a sum over the wrong column shows up in the totals.
    ReportRow row = soundRow();
    row.document = QStringLiteral("11.222.333/0001-81");
    row.car.clear();
    row.producer = QStringLiteral("AGROPECUÁRIA BOA VISTA LTDA");
    row.property = QStringLiteral("FAZENDA SEM CEP");
    row.city.clear();
    row.state.clear();
    row.novilha = 10;
    row.vaca = 20;
    row.touro = 30;
    row.novilho = 40;
    row.date = date(6, 3, 2024);
    return row;
}

// Writes with the fixed period 05/03/2024 to 07/03/2024, whatever the dates of the rows. A test
// that needs another period, a progress handler or restriction lists builds its own workbook
// instead.
WorkbookReader written(const std::vector<ReportRow>& rows, const QString& fileName) {
    db::ClientDataSet dataSet;
    openReportRows(dataSet, rows);
    SustentabilidadeWorkbook(dataSet, date(5, 3, 2024), date(7, 3, 2024)).write(fileName);
    return WorkbookReader(fileName);
}

// The cell of a column letter and a row.
QString cell(char column, int row) {
    return QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row);
}

// Reads from column A on, so a result has exactly as many entries as columns asked for. The letter
// is 'A' plus the offset, which holds up to 26 columns.
QStringList rowTexts(const WorkbookReader::Sheet& sheet, int row, int columns) {
    QStringList texts;
    for (int column = 0; column < columns; ++column) {
        texts << sheet.text(
            QStringLiteral("%1%2").arg(QLatin1Char(static_cast<char>('A' + column))).arg(row));
    }
    return texts;
}

} // namespace

// The tests go through a real file: rows are put in a data set, written as a workbook and read
// back, so they check what a spreadsheet program would find. In "R208" row 1 is the title, row 2
// the captions, the data starts at row 3 and the totals follow directly; the expected references
// rest on this layout.
class WorkbookTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. A failure here skips the test
    // body, so no test writes to a folder that could not be made.
    void init() { QVERIFY(folder_.isValid()); }
    void sheetsTitleAndCaptions();
    void cellsAreTyped();
    void headerIsFrozenAndFiltered();
    void totalsSumTheFiveCounts();
    void columnsFitTheirTexts();
    void findingsSheetListsEveryFinding();
    void soundRowsGiveOneLineWithoutFindings();
    void noRowsGiveHeaderAndZeroTotals();
    void severalCompaniesTitleAll();
    void anExistingFileIsReplaced();
    // Qt Test pairs this with the test of the same name by the _data suffix; renaming one without
    // the other leaves the test without its table.
    void progressCountsTheRows_data();
    void progressCountsTheRows();
    void aCancelStopsTheWriteAndKeepsTheOldFile();
    void isBuiltBesideTheTargetReadableByTheOwnerOnly();
    void summaryMonthsAddUpTheReportSheet();
    void summaryChartStacksTheFourCategories();
    void listFindingsFollowTheRowsChecks();

private:
    QString file(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
    // One folder serves the whole run and goes when the test object does. Tests therefore use file
    // names of their own, and those that list the folder by prefix need a prefix no other test
    // uses.
    QTemporaryDir folder_;
};

// The sheet order counts here, as the lists are compared entry by entry. The period in the title
// comes from the dates given to the workbook: the single row is of 05/03/2024, yet the title runs
// to 07/03/2024.
void WorkbookTest::sheetsTitleAndCaptions() {
    const WorkbookReader book = written({soundRow()}, file("a.xlsx"));
    QCOMPARE(book.sheetNames(), (QStringList{"R208", "Verificação", "Resumo"}));
    const WorkbookReader::Sheet sheet = book.sheet(QStringLiteral("R208"));
    QCOMPARE(sheet.text("A1"),
             QStringLiteral("R208 - Empresa: 01 - FRIGORIFICO MODELO LTDA - Linha Produção: "
                            "01 - ABATE BOVINO - Período: 05/03/2024 a 07/03/2024"));
    QCOMPARE(rowTexts(sheet, 2, 13),
             (QStringList{"Filial", "CPF/CNPJ", "CAR", "Pecuarista", "Propriedade Rural", "Cidade", "Estado",
                          "Vaca", "Novilha", "Novilho", "Touro", "Total", "Data Abate"}));
    // The captions offered to callers must be the ones written, so that a change to one alone is
    // noticed.
    QCOMPARE(SustentabilidadeWorkbook::columnCaptions(), rowTexts(sheet, 2, 13));
}

void WorkbookTest::cellsAreTyped() {
    const WorkbookReader::Sheet sheet =
        written({soundRow(), badDocumentRow()}, file("typed.xlsx")).sheet(QStringLiteral("R208"));
    // A document or a CAR stays text, leading zero and all.
    QCOMPARE(sheet.at("B3").type, QStringLiteral("str"));
    QCOMPARE(sheet.text("B3"), QStringLiteral("012.345.678-90"));
    QCOMPARE(sheet.text("C3"), sorrisoCar);
    QCOMPARE(rowTexts(sheet, 3, 7), (QStringList{"FILIAL: RA-DOZEDO", "012.345.678-90", sorrisoCar,
                                                 "JOÃO DA SILVA", "FAZENDA BOA VISTA", "SORRISO", "MT"}));
    // Characters with a meaning in XML have to come back unchanged, which fails if they are left
    // unescaped or are escaped twice.
    QCOMPARE(sheet.text("D4"), QStringLiteral("PEDRO <&> D'ÁVILA"));
    QCOMPARE(sheet.text("E4"), QStringLiteral("SÍTIO \"DAS ÁGUAS\""));
    // Counts are numbers in the printed order: cows, heifers, steers, bulls, total.
    const std::pair<const char*, double> counts[] = {{"H3", 1}, {"I3", 4}, {"J3", 1}, {"K3", 2}, {"L3", 8},
                                                     {"H4", 2}, {"I4", 0}, {"J4", 3}, {"K4", 0}, {"L4", 5}};
    // A count of zero, as in I4 and K4, must still be a number cell and not a blank. The row total
    // leaves no category out: 2 + 0 + 3 + 0 = 5 in L4.
    for (const auto& [reference, count] : counts) {
        QCOMPARE(sheet.at(reference).type, QStringLiteral("n"));
        QCOMPARE(sheet.at(reference).number, count);
    }
    // The slaughter date is a date cell; with its time of day when it carries one.
    QCOMPARE(sheet.at("M3").type, QStringLiteral("n"));
    QCOMPARE(sheet.at("M3").number, 45356.0); // 05/03/2024 as a spreadsheet counts days
    QCOMPARE(sheet.at("M3").numberFormat, QStringLiteral("dd/mm/yyyy"));
    // Two days after M3, plus 0.4375 for 10:30. The format differs per cell, so a date without a
    // time does not show a row of zeros.
    QCOMPARE(sheet.at("M4").number, 45358.4375);
    QCOMPARE(sheet.at("M4").numberFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

void WorkbookTest::headerIsFrozenAndFiltered() {
    const WorkbookReader book =
        written({soundRow(), badDocumentRow(), unknownPlaceRow()}, file("frozen.xlsx"));
    const WorkbookReader::Sheet sheet = book.sheet(QStringLiteral("R208"));
    // A3 is the first cell that scrolls, so the title and the captions stay in view. The findings
    // sheet has no title line, hence A2 there.
    QCOMPARE(sheet.frozenTopLeftCell, QStringLiteral("A3"));
    QCOMPARE(sheet.autoFilter, QStringLiteral("A2:M5")); // captions and rows, not the totals
    const WorkbookReader::Sheet findings = book.sheet(QStringLiteral("Verificação"));
    QCOMPARE(findings.frozenTopLeftCell, QStringLiteral("A2"));
    // One caption row and five findings: two from the bad document row and three from the one
    // without a place.
    QCOMPARE(findings.autoFilter, QStringLiteral("A1:F6"));
}

void WorkbookTest::totalsSumTheFiveCounts() {
    const WorkbookReader::Sheet sheet =
        written({soundRow(), badDocumentRow(), unknownPlaceRow()}, file("totals.xlsx"))
            .sheet(QStringLiteral("R208"));
    QCOMPARE(sheet.lastRow, 6);
    QCOMPARE(sheet.text("A6"), QStringLiteral("Total"));
    // Rows 3 to 5 hold the data. For the cows that is 1 + 2 + 20 = 23, and the four categories, 23
    // + 14 + 44 + 32, must meet the 113 of the total column.
    const std::tuple<const char*, const char*, double> totals[] = {{"H6", "SUM(H3:H5)", 23},
                                                                   {"I6", "SUM(I3:I5)", 14},
                                                                   {"J6", "SUM(J3:J5)", 44},
                                                                   {"K6", "SUM(K3:K5)", 32},
                                                                   {"L6", "SUM(L3:L5)", 113}};
    for (const auto& [reference, formula, sum] : totals) {
        QCOMPARE(sheet.at(reference).formula, QString::fromLatin1(formula));
        QCOMPARE(sheet.at(reference).number, sum); // the value a reader shows before recalculating
    }
    // Text and date columns get no cell at all in the totals row, not even an empty one.
    for (const char* reference : {"B6", "C6", "G6", "M6"}) {
        QVERIFY2(!sheet.has(reference), reference);
    }
}

void WorkbookTest::columnsFitTheirTexts() {
    ReportRow longName = soundRow();
    // Far longer than the cap on a column's width, so a width taken straight from the longest text
    // would fail below.
    longName.producer = QString(200, QLatin1Char('X'));
    const WorkbookReader::Sheet sheet =
        written({soundRow(), longName}, file("widths.xlsx")).sheet(QStringLiteral("R208"));
    // Widths are keyed by column number starting at 1, so 3 is column C. A CAR of 50 characters
    // has to fit whole.
    QVERIFY2(sheet.widths.value(3) >= sorrisoCar.size(), "the CAR column is narrower than a CAR"); // C
    QVERIFY2(sheet.widths.value(4) <= 61, "a very long name made its column unbounded");           // D
    // The values here have two letters, so it is the caption that sets this width.
    QVERIFY(sheet.widths.value(7) >= 6);                                             // G, "Estado"
    // The title in A1 is much longer than 40 characters but belongs to the whole sheet, so it must
    // not count towards column A.
    QVERIFY2(sheet.widths.value(1) < 40, "the title line widened the first column"); // A
    // The width has to follow the shown date, ten characters, and not the five digits of the
    // stored number.
    QVERIFY(sheet.widths.value(13) >= 10);                                           // M, the date
}

// Findings keep the order of the report rows, and within a row go document, CAR, city, state. The
// sound row adds nothing, so the first finding names sheet row 4.
void WorkbookTest::findingsSheetListsEveryFinding() {
    const WorkbookReader::Sheet sheet =
        written({soundRow(), badDocumentRow(), unknownPlaceRow()}, file("checks.xlsx"))
            .sheet(QStringLiteral("Verificação"));
    QCOMPARE(rowTexts(sheet, 1, 6), sustentabilidade::SupplierVerification::captions());
    QCOMPARE(rowTexts(sheet, 2, 6),
             (QStringList{"4", "PEDRO <&> D'ÁVILA", "SÍTIO \"DAS ÁGUAS\"", "CPF/CNPJ", "529.982.247-24",
                          "CPF com dígitos verificadores inválidos"}));
    QCOMPARE(rowTexts(sheet, 3, 6), (QStringList{"4", "PEDRO <&> D'ÁVILA", "SÍTIO \"DAS ÁGUAS\"", "CAR",
                                                 goianiaCar, "CAR de GO em propriedade de MT"}));
    // Both cells are joined into one text, so a failure shows the field and its message together.
    QCOMPARE(sheet.text("D4") + "|" + sheet.text("F4"), QStringLiteral("CAR|sem CAR"));
    QCOMPARE(sheet.text("D5") + "|" + sheet.text("F5"), QStringLiteral("Cidade|sem cidade"));
    QCOMPARE(sheet.text("D6") + "|" + sheet.text("F6"), QStringLiteral("Estado|sem estado"));
    QCOMPARE(sheet.at("A6").type, QStringLiteral("n"));
    QCOMPARE(sheet.at("A6").number, 5.0); // the row on the first sheet
    QCOMPARE(sheet.lastRow, 6);
}

void WorkbookTest::soundRowsGiveOneLineWithoutFindings() {
    const WorkbookReader::Sheet sheet =
        written({soundRow(), soundRow()}, file("sound.xlsx")).sheet(QStringLiteral("Verificação"));
    // A single cell means the caption row is left out too, so a reader does not meet an empty
    // table.
    QCOMPARE(sheet.cells.size(), 1);
    QCOMPARE(sheet.text("A1"), sustentabilidade::SupplierVerification::noFindingText());
}

// With no data the totals move up to row 3, right below the captions, and the filter shrinks to
// the caption row alone.
void WorkbookTest::noRowsGiveHeaderAndZeroTotals() {
    const WorkbookReader book = written({}, file("empty.xlsx"));
    const WorkbookReader::Sheet sheet = book.sheet(QStringLiteral("R208"));
    QCOMPARE(sheet.text("A2"), QStringLiteral("Filial"));
    QCOMPARE(sheet.text("A3"), QStringLiteral("Total"));
    QCOMPARE(sheet.at("L3").number, 0.0);
    QCOMPARE(sheet.autoFilter, QStringLiteral("A2:M2"));
    QCOMPARE(sheet.lastRow, 3);
    QCOMPARE(book.sheet(QStringLiteral("Verificação")).text("A1"),
             sustentabilidade::SupplierVerification::noFindingText());
}

void WorkbookTest::severalCompaniesTitleAll() {
    ReportRow other = soundRow();
    // Only the company differs, so the title must fall back to <Todas> for it and still name the
    // production line that both rows share.
    other.company = QStringLiteral("02 - OUTRA EMPRESA");
    const WorkbookReader::Sheet sheet =
        written({soundRow(), other}, file("all.xlsx")).sheet(QStringLiteral("R208"));
    QVERIFY2(
        sheet.text("A1").contains(QStringLiteral("Empresa: <Todas> - Linha Produção: 01 - ABATE BOVINO")),
        qPrintable(sheet.text("A1")));
}

void WorkbookTest::anExistingFileIsReplaced() {
    const QString target = file("again.xlsx");
    written({soundRow()}, target);
    const WorkbookReader book = written({soundRow(), soundRow(), soundRow()}, target);
    // Three rows plus title, captions and totals make 6. The first file ended at row 4, so this
    // also shows that the second write took its place.
    QCOMPARE(book.sheet(QStringLiteral("R208")).lastRow, 6);
    // Hidden files are listed as well, so a working file left beside the target would be noticed.
    QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("again*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("again.xlsx")});
}

void WorkbookTest::progressCountsTheRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("reports"); // the rows written at each report
    QTest::newRow("no rows") << 0 << QList<int>{};
    QTest::newRow("one row") << 1 << QList<int>{1};
    // Exactly one step must give one report, not a second one for an empty remainder.
    QTest::newRow("a step of rows") << 256 << QList<int>{256};
    // Reports come after 256 and 512 rows, then a last one at 600, so the final report gives the
    // full count.
    QTest::newRow("a step and a few") << 600 << QList<int>{256, 512, 600};
}

void WorkbookTest::progressCountsTheRows() {
    QFETCH(int, rows);
    QFETCH(QList<int>, reports);
    db::ClientDataSet dataSet;
    openReportRows(dataSet, std::vector<ReportRow>(static_cast<std::size_t>(rows), soundRow()));
    SustentabilidadeWorkbook workbook(dataSet, date(5, 3, 2024), date(7, 3, 2024));
    QList<int> seen;
    // The handler runs inside write(), so the locals it captures by reference are still alive. A
    // failed QCOMPARE in it marks the test as failed but leaves just the lambda; the write goes
    // on.
    workbook.setProgressHandler([&](int written, int rowCount) {
        seen << written;
        QCOMPARE(rowCount, rows);
    });
    workbook.write(file("progress.xlsx"));
    QCOMPARE(seen, reports);
    // The 3 stands for title, captions and totals. The data rows of this test share one file name,
    // so each write also replaces the file before it.
    QCOMPARE(WorkbookReader(file("progress.xlsx")).sheet(QStringLiteral("R208")).lastRow, rows + 3);
}

void WorkbookTest::aCancelStopsTheWriteAndKeepsTheOldFile() {
    const QString target = file("cancelled.xlsx");
    written({soundRow()}, target);
    // The old bytes are kept for comparison. That file has one row and the cancelled one would
    // have 600, so even a partly replaced target differs.
    const QByteArray before = [&] {
        QFile old(target);
        return old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    }();
    db::ClientDataSet dataSet;
    openReportRows(dataSet, std::vector<ReportRow>(600, soundRow()));
    SustentabilidadeWorkbook workbook(dataSet, date(5, 3, 2024), date(7, 3, 2024));
    int reports = 0;
    workbook.setProgressHandler([&](int written, int) {
        ++reports;
        // Cancelling at the second report stops the write midway, with 88 rows still to come.
        if (written == 512) {
            throw std::runtime_error("cancelled");
        }
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, workbook.write(target));
    // Reports at 256 and 512 and none at 600: the write must end with the exception and not carry
    // on after it.
    QCOMPARE(reports, 2);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("cancelled.xlsx")});
}

void WorkbookTest::isBuiltBesideTheTargetReadableByTheOwnerOnly() {
    // The system's temporary folder, watched: nothing of the workbook may pass through it.
    QTemporaryDir systemTemporary;
    // Asked separately because qgetenv gives an empty array both for an unset variable and for one
    // set to nothing, and the two are restored differently.
    const bool temporarySet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(systemTemporary.path()));
    // Runs on leaving the test, also when a check returns early, so later tests see the old value.
    // Being declared after the watched folder, it acts before that folder is deleted.
    const auto restore = qScopeGuard([&] {
        if (temporarySet) {
            qputenv("TMPDIR", savedTemporary);
        } else {
            qunsetenv("TMPDIR");
        }
    });
    const QString target = file("beside.xlsx");
    db::ClientDataSet dataSet;
    openReportRows(dataSet, std::vector<ReportRow>(600, soundRow()));
    SustentabilidadeWorkbook workbook(dataSet, date(5, 3, 2024), date(7, 3, 2024));
    QStringList duringWrite;
    QFileDevice::Permissions permissions;
    // Called at 256, 512 and 600 rows. Name and permissions are those of the last call, while the
    // watched folder is checked at each one.
    workbook.setProgressHandler([&](int, int) {
        duringWrite = QDir(folder_.path()).entryList({QStringLiteral("beside*")}, QDir::Files | QDir::Hidden);
        if (duringWrite.size() == 1) {
            permissions = QFile::permissions(QDir(folder_.path()).filePath(duringWrite.first()));
        }
        QCOMPARE(
            QDir(systemTemporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    });
    workbook.write(target);
    // Must come before the use of first(), which needs a non-empty list. It also proves that the
    // permissions below were really read: left unset they would be empty and pass.
    QCOMPARE(duringWrite.size(), 1);
    QVERIFY2(duringWrite.first() != QStringLiteral("beside.xlsx"),
             "the target appeared before it was complete");
    QCOMPARE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                            QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("beside*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("beside.xlsx")});
    // Complete, it takes the permissions of any new file.
    QVERIFY(QFile::permissions(target) & QFileDevice::ReadOwner);
    QCOMPARE(WorkbookReader(target).sheet(QStringLiteral("R208")).lastRow, 603);
}

// Per month of the period, each category's heads in "Resumo" are the sums of the rows of that
// month in "R208"; a month without rows shows zeros, and the totals row sums the months.
void WorkbookTest::summaryMonthsAddUpTheReportSheet() {
    ReportRow april = unknownPlaceRow();
    // The last minute of April: the time of day must not carry the row over into May.
    april.date = date(30, 4, 2024, 23, 59);
    ReportRow march = badDocumentRow();
    march.date = date(31, 3, 2024);
    db::ClientDataSet dataSet;
    openReportRows(dataSet, {soundRow(), march, april, soundRow()});
    const QString target = file("summary.xlsx");
    // The period, not the rows, decides the months: it ends on 15/05/2024, so May gets its line
    // although no row falls in it.
    SustentabilidadeWorkbook(dataSet, date(1, 3, 2024), date(15, 5, 2024)).write(target);
    const WorkbookReader book(target);
    const WorkbookReader::Sheet report = book.sheet(QStringLiteral("R208"));
    const WorkbookReader::Sheet summary = book.sheet(QStringLiteral("Resumo"));
    QCOMPARE(rowTexts(summary, 2, 6), (QStringList{"Mês", "Vaca", "Novilha", "Novilho", "Touro", "Total"}));
    const QStringList months{"03/2024", "04/2024", "05/2024"};
    for (int m = 0; m < months.size(); ++m) {
        QCOMPARE(summary.text(cell('A', 3 + m)), months[m]);
    }
    // H..L of "R208" are Vaca, Novilha, Novilho, Touro, Total; B..F of "Resumo" the same.
    for (int category = 0; category < 5; ++category) {
        const char reportColumn = static_cast<char>('H' + category);
        const char summaryColumn = static_cast<char>('B' + category);
        double all = 0;
        for (int m = 0; m < months.size(); ++m) {
            double sum = 0;
            // The expected sums are built from the written report cells, so the two sheets are
            // checked against each other. For the cows: March 1 + 2 + 1 = 4, April 20, May 0,
            // total 24.
            for (int row = 3; row <= 6; ++row) {
                const QDate day = DateTimeValue::toDate(report.at(cell('M', row)).number);
                if (day.toString(QStringLiteral("MM/yyyy")) == months[m]) {
                    sum += report.at(cell(reportColumn, row)).number;
                }
            }
            QCOMPARE(summary.at(cell(summaryColumn, 3 + m)).number, sum);
            all += sum;
        }
        QCOMPARE(summary.at(cell(summaryColumn, 6)).number, all);
        // For column B this is SUM(B3:B5), the three month lines above the totals.
        QCOMPARE(summary.at(cell(summaryColumn, 6)).formula,
                 QStringLiteral("SUM(%1:%2)").arg(cell(summaryColumn, 3), cell(summaryColumn, 5)));
        // Holds because the four rows lie within the period; a row outside it would be in the
        // report but in no month.
        QCOMPARE(all, report.at(cell(reportColumn, 7)).number); // the totals row of "R208"
    }
    QCOMPARE(summary.at("B5").number, 0.0); // May has no row
    QCOMPARE(summary.text("A6"), QStringLiteral("Total"));
    QCOMPARE(summary.text("A8"), QStringLiteral("Pecuaristas"));
    // Counts distinct producers, not rows: four rows, of which two share one producer.
    QCOMPARE(summary.at("B8").number, 3.0); // the sound row's producer twice
    QCOMPARE(summary.text("A10"), QStringLiteral("Constatações por tipo"));
    // Two rows without CAR, city and state come first; then one of each kind.
    QCOMPARE(summary.at("A11").number, 1.0);
}

void WorkbookTest::summaryChartStacksTheFourCategories() {
    const WorkbookReader book = written({soundRow()}, file("chart.xlsx"));
    // The chart is checked as raw XML text, so another spelling of the same elements, such as
    // extra spaces, would fail here too.
    const QByteArray chart = book.part(QStringLiteral("xl/charts/chart1.xml"));
    QVERIFY(chart.contains("<c:grouping val=\"stacked\"/>"));
    QCOMPARE(chart.count("<c:ser>"), 4);
    // The period of written() lies within March, so the month range starts and ends at row 3.
    QVERIFY(chart.contains("Resumo!$A$3:$A$3"));
    QVERIFY(chart.contains("Resumo!$E$3:$E$3")); // Touro; the total is no part of the stack
    QVERIFY(!chart.contains("Resumo!$F$3"));
}

// A supplier on a list gets one finding per entry it matches, after its row's own checks; an
// entry dated after the report's final date says so.
void WorkbookTest::listFindingsFollowTheRowsChecks() {
    const QString listFile = file("lista.csv");
    QFile list(listFile);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Three ways to match: a full CPF, a masked CPF together with a name, and a CAR alone. The
    // name differs from the row's in case and the CAR in its dots, and both must still match.
    list.write("CPF/CNPJ;CAR;Nome;Fonte;Motivo;Data\n"
               "529.982.247-24;;;Embargos;Área embargada;10/01/2024\n"
               "***.345.678-**;;joão da silva;Lista Suja;;08/03/2024\n"
               ";GO-5208707-1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A;;Bloqueados;;\n");
    // Closing flushes the buffered text; read before that, the list could be incomplete.
    list.close();
    std::vector<supplierchecks::RestrictionList> lists;
    lists.push_back(supplierchecks::RestrictionList::read(listFile));
    const supplierchecks::RestrictionMatcher matcher(std::move(lists));
    db::ClientDataSet dataSet;
    openReportRows(dataSet, {soundRow(), badDocumentRow()});
    const QString target = file("listed.xlsx");
    SustentabilidadeWorkbook workbook(dataSet, date(5, 3, 2024), date(7, 3, 2024));
    // The workbook is given the address of the matcher, so the matcher must live until the write
    // is over.
    workbook.setRestrictionLists(&matcher);
    workbook.write(target);
    const WorkbookReader book(target);
    const WorkbookReader::Sheet sheet = book.sheet(QStringLiteral("Verificação"));
    // The masked entry matches on the middle digits 345.678 and the name. The finding shows the
    // row's own full document, not the mask. The entry's 08/03/2024 is one day past the period,
    // hence the added remark.
    QCOMPARE(rowTexts(sheet, 2, 6),
             (QStringList{"3", "JOÃO DA SILVA", "FAZENDA BOA VISTA", "CPF/CNPJ", "012.345.678-90",
                          "Consta na lista Lista Suja, desde 08/03/2024 (posterior ao "
                          "período do relatório)"}));
    QCOMPARE(sheet.text("F3"), QStringLiteral("CPF com dígitos verificadores inválidos"));
    QCOMPARE(sheet.text("F4"), QStringLiteral("CAR de GO em propriedade de MT"));
    QCOMPARE(rowTexts(sheet, 5, 6),
             (QStringList{"4", "PEDRO <&> D'ÁVILA", "SÍTIO \"DAS ÁGUAS\"", "CPF/CNPJ", "529.982.247-24",
                          "Consta na lista Embargos: Área embargada, desde 10/01/2024"}));
    // With neither reason nor date in the entry, the text ends after the list's name, without a
    // stray colon or comma.
    QCOMPARE(rowTexts(sheet, 6, 6), (QStringList{"4", "PEDRO <&> D'ÁVILA", "SÍTIO \"DAS ÁGUAS\"", "CAR",
                                                 goianiaCar, "Consta na lista Bloqueados"}));
    // One caption row, one finding for the sound row and four for the other.
    QCOMPARE(sheet.lastRow, 6);
    const WorkbookReader::Sheet summary = book.sheet(QStringLiteral("Resumo"));
    QStringList texts;
    // Searches the first 40 rows of both columns, so the test does not depend on where the summary
    // puts these lines.
    for (int row = 1; row <= 40; ++row) {
        for (const char column : {'A', 'B'}) {
            if (summary.has(cell(column, row))) {
                texts << summary.text(cell(column, row));
            }
        }
    }
    // contains() compares whole entries, so the summary has to name the list without the reason
    // and date given on the findings sheet.
    QVERIFY2(texts.contains(QStringLiteral("Consta na lista Embargos")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("entradas de ") + listFile), qPrintable(texts.join(u'|')));
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(WorkbookTest)
#include "tst_workbook.moc"
