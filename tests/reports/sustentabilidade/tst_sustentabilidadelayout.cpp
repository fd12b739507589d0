/*
 * Renders small in-memory data sets through the report and checks the output against fixed
 * positions in millimetres. Sample rows become a result set, a report built on it writes a PDF
 * into a temporary directory, and the PDF is read back either as words with boxes or, through
 * pdftoppm, as pixels. Text positions are checked by finding the phrase nearest to its expected
 * place and comparing one anchor point. The caption and detail position tests share the words of a
 * one-row PDF that initTestCase writes beforehand, while the other tests that need a PDF write
 * their own.
 */
#include "PdfText.h"

#include "platform/core/DateTimeValue.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Image.h"
#include "reports/sustentabilidade/SustentabilidadeLayout.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using r208::sustentabilidade::SustentabilidadeLayout;
using r208::sustentabilidade::SustentabilidadeReport;
namespace db = r208::db;

namespace {

// Page geometry of the report, in millimetres from the paper's top-left corner.
constexpr double margin = 6.35;
constexpr double headerTop = margin;
// The header takes 38.365 mm, so the first detail row starts at 6.35 + 38.365 = 44.715 mm from the
// top of the paper.
constexpr double detailTop = margin + 38.365;
constexpr double footerTop = 210.0 - margin - 5.027;
// Largest accepted deviation in millimetres, applied to each axis on its own.
constexpr double tolerance = 0.3;

// Selects which point of a text box is compared: the top left corner, the middle of the top edge
// or the top right corner.
enum class Align { Left, Centre, Right };

} // namespace

// The test data tables carry these types in columns, which requires them to be known to QVariant.
// The macro has to stand at global scope, so the unnamed namespace is closed before it and
// reopened after it.
Q_DECLARE_METATYPE(Align)
Q_DECLARE_METATYPE(r208::db::Value)

namespace {

// One report row with usable defaults, so a test sets just the fields it cares about. The four
// counts differ from each other and from their sum, 26, so a count printed in the wrong column is
// noticed. The one-row PDF and the expected detail texts both start from these defaults.
struct Row {
    QString filial = QStringLiteral("FILIAL: RA-DOZEDO");
    QString cpfCnpj = QStringLiteral("123.456.789-09");
    QString numeroCar = QStringLiteral("MT-5103403-A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6");
    QString nomePecuarista = QStringLiteral("Ana Souza");
    QString nomePropriedade = QStringLiteral("Sítio Boa Vista");
    QString cidade = QStringLiteral("Cuiabá");
    QString uf = QStringLiteral("MT");
    qint64 novilha = 2;
    qint64 vaca = 13;
    qint64 touro = 4;
    qint64 novilho = 7;
    // Held as a number of days. Midnight has no fraction, so the default row prints a date without
    // a time.
    double dataAbate = r208::DateTimeValue::fromDate(QDate(2024, 1, 5));
    QString linhaProducao = QStringLiteral("03 - Abate Bovinos");
    QString empresa = QStringLiteral("01 - Frigorífico Modelo Ltda");
};

// The report rows' columns in the statement's order, the counts as the database delivers
// them (whole numbers) and TOTAL last.
db::ResultSet reportRows(const std::vector<Row>& rows) {
    // Cells are appended by position further down, so this order and the order of the appendCell
    // calls must change together.
    const QStringList names{"FILIAL",
                            "CPF_CNPJ",
                            "NUMERO_CAR",
                            "NOME_PECUARISTA",
                            "NOME_PROPRIEDADE",
                            "CIDADE",
                            "UF",
                            "NOVILHA",
                            "VACA",
                            "TOURO",
                            "NOVILHO",
                            "DATA_ABATE",
                            "LINHA_PRODUCAO",
                            "EMPRESA",
                            "TOTAL"};
    std::vector<db::Column> columns;
    for (const QString& name : names) {
        db::Column column;
        column.name = name;
        // Positions 7 to 10 are the four counts, NOVILHA to NOVILHO. Inserting a column before
        // them shifts this range.
        column.type = name == QLatin1String("DATA_ABATE")                     ? db::DataType::DateTime
                      : names.indexOf(name) >= 7 && names.indexOf(name) <= 10 ? db::DataType::Int64
                      : name == QLatin1String("TOTAL")                        ? db::DataType::Int64
                                                                              : db::DataType::WideString;
        columns.push_back(column);
    }
    db::ResultSet result(columns);
    result.reserveRows(static_cast<int>(rows.size()));
    for (const Row& row : rows) {
        // These seven texts fill positions 0 to 6, from FILIAL to UF. The counts, date, line,
        // company and total follow in column order.
        for (const QString& text : {row.filial, row.cpfCnpj, row.numeroCar, row.nomePecuarista,
                                    row.nomePropriedade, row.cidade, row.uf}) {
            result.appendCell(db::Value::text(text));
        }
        for (const qint64 count : {row.novilha, row.vaca, row.touro, row.novilho}) {
            result.appendCell(db::Value::integer(count));
        }
        result.appendCell(db::Value::dateTime(row.dataAbate));
        result.appendCell(db::Value::text(row.linhaProducao));
        result.appendCell(db::Value::text(row.empresa));
        // TOTAL is derived from the row's own counts, so it cannot disagree with them: 2 + 13 + 4
        // + 7 gives 26 for the default row.
        result.appendCell(db::Value::integer(row.novilha + row.vaca + row.touro + row.novilho));
    }
    return result;
}

// Rows whose producer, company and line name their number, so a page's rows can be told apart.
std::vector<Row> numberedRows(int count) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) {
        // Padded to two digits, so 1 becomes "01". The paging test builds its expected names with
        // the same padding.
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Row row;
        // Without a space before the number, the name is read back from the PDF as one word, which
        // lets a row be counted by a single word.
        row.nomePecuarista = QStringLiteral("Produtor%1").arg(number);
        // Both %1 markers are replaced by the one arg call, giving "01 - Empresa01".
        row.empresa = QStringLiteral("%1 - Empresa%1").arg(number);
        row.linhaProducao = QStringLiteral("%1 - Linha%1").arg(number);
        rows.push_back(row);
    }
    return rows;
}

QRectF unite(const QRectF& a, const QRectF& b) {
    return a.isNull() ? b : a.united(b);
}

// The boxes of a phrase's words standing one after another on one line of a page.
std::vector<QRectF> phraseBoxes(const std::vector<PdfWord>& words, int page, const QString& phrase) {
    // The phrase needs at least one word, because the search below starts from the first token.
    const QStringList tokens = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<QRectF> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].page != page || words[i].text != tokens.first()) {
            continue;
        }
        QRectF box = words[i].box;
        // The first token is already matched here, so a one-word phrase skips the inner loop and
        // is accepted at once.
        int matched = 1;
        for (std::size_t j = 0; j < words.size() && matched < tokens.size(); ++j) {
            const PdfWord& next = words[j];
            // The next word must be on the same line, with tops less than 0.2 mm apart, and begin
            // just after the text matched so far. If that text ends at 40.0 mm, a left edge from
            // 39.95 up to but not including 43.0 mm is accepted. The small overlap absorbs
            // rounding and the upper limit keeps out words of a neighbouring column.
            if (next.page == page && next.text == tokens[matched] && qAbs(next.box.top() - box.top()) < 0.2 &&
                next.box.left() >= box.right() - 0.05 && next.box.left() < box.right() + 3.0) {
                // The box grows with each match, so the following token is measured from the right
                // end of the whole text found so far.
                box = unite(box, next.box);
                ++matched;
                j = 0;
            }
        }
        // A phrase that breaks off part way is dropped rather than reported with a partial box.
        if (matched == tokens.size()) {
            found.push_back(box);
        }
    }
    return found;
}

// The vertical coordinate is the top of the box for each alignment; only the horizontal one
// varies. Centre leaves the switch and is answered by the final return.
QPointF anchorOf(const QRectF& box, Align align) {
    switch (align) {
    case Align::Left:
        return box.topLeft();
    case Align::Right:
        return box.topRight();
    case Align::Centre:
        break;
    }
    return {box.center().x(), box.top()};
}

// The phrase's box nearest to where it should stand, if any.
std::optional<QRectF> nearestPhrase(const std::vector<PdfWord>& words, int page, const QString& phrase,
                                    const QPointF& expected, Align align) {
    // The same text can stand on a page more than once, so the occurrence closest to the expected
    // anchor is taken. It stays empty when the phrase is absent, and on equal distances the
    // earlier one is kept.
    std::optional<QRectF> best;
    double bestDistance = 0;
    for (const QRectF& box : phraseBoxes(words, page, phrase)) {
        const QPointF offset = anchorOf(box, align) - expected;
        const double distance = std::hypot(offset.x(), offset.y());
        if (!best || distance < bestDistance) {
            best = box;
            bestDistance = distance;
        }
    }
    return best;
}

// Returns an empty string on success and a message with the tool's error output otherwise, so
// callers test for emptiness.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The wait fails both when the program cannot be started and when it runs longer than 60
    // seconds. The exit code means something only after a normal exit, so the exit status is
    // tested before it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QStringLiteral("%1 failed: %2")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    }
    return {};
}

// Serves both as the resolution handed to pdftoppm and as the scale in toPixels. The two must
// agree or the pixel tests sample the wrong places.
constexpr int pngDpi = 300;

// Rounds to the nearest pixel. The 6.35 mm margin is a quarter of an inch and becomes pixel 75.
int toPixels(double millimetres) {
    return static_cast<int>(std::lround(millimetres / 25.4 * pngDpi));
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase first. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per table row.
class SustentabilidadeLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void captionsStandAtTheirPlaces_data();
    void captionsStandAtTheirPlaces();
    void captionsPrintWhole();
    void detailRowTextsStandAtTheirPlaces_data();
    void detailRowTextsStandAtTheirPlaces();
    void eachPageHeaderNamesItsFirstRow();
    void longProducerNameWrapsAndRulesRunUnbroken();
    void slaughterTimeIsCutKeepingTheDay();
    void noRowsGiveOneBlankPage();
    void logoFillsItsAreaWhateverItsProportions();
    void beforePrintRunsAtEveryGeneration();
    void dataAbateText_data();
    void dataAbateText();

private:
    QString writePdf(const std::vector<Row>& rows, const QString& name,
                     const std::function<void(SustentabilidadeReport&)>& prepare = {});
    QImage pagePng(const QString& pdf, int page);
    void checkPhrase(const std::vector<PdfWord>& words, int page, const QString& phrase, double left,
                     double top, double width, Align align);

    // Deleted with its contents when the test object is destroyed. The tests use different file
    // names, so none overwrites another's output.
    QTemporaryDir dir_;
    // Filled once in initTestCase and only read afterwards, so the many position rows do not each
    // generate a PDF.
    std::vector<PdfWord> onePageWords_;
};

// If a check fails here, Qt Test runs none of the test functions, so they can rely on the
// directory and the shared words.
void SustentabilidadeLayoutTest::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString pdf = writePdf({Row{}}, QStringLiteral("one-row.pdf"));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pdfPageCount(pdf), 1);
    onePageWords_ = readPdfWords(pdf);
}

QString SustentabilidadeLayoutTest::writePdf(const std::vector<Row>& rows, const QString& name,
                                             const std::function<void(SustentabilidadeReport&)>& prepare) {
    // The report works on a pointer to this data set, so the data set is declared first and is
    // destroyed after the report.
    db::ClientDataSet dataSet;
    dataSet.openWith(reportRows(rows));
    SustentabilidadeReport report(&dataSet);
    // An empty function tests as false, so callers without changes can omit it. It has to run
    // before the PDF is written for its settings to show there.
    if (prepare) {
        prepare(report);
    }
    const QString file = dir_.filePath(name);
    report.writePdf(file);
    return file;
}

QImage SustentabilidadeLayoutTest::pagePng(const QString& pdf, int page) {
    // The page number in the prefix keeps images of different pages of one PDF apart; page 1 of
    // logo.pdf ends up in logo.pdf-p1.png.
    const QString prefix = pdf + QStringLiteral("-p%1").arg(page);
    // The same page is given as first and last, so one page is rendered. With -singlefile the tool
    // adds only the extension to the prefix, which makes the output name predictable.
    const QString failure =
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"),
                 QString::number(pngDpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    // A failed tool run yields a null image. The callers test for that before they read pixels.
    if (!failure.isEmpty()) {
        qWarning("%s", qPrintable(failure));
        return {};
    }
    // In this format each pixel is one byte, which the blank page test relies on when it reads
    // scan lines directly.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

void SustentabilidadeLayoutTest::checkPhrase(const std::vector<PdfWord>& words, int page,
                                             const QString& phrase, double left, double top, double width,
                                             Align align) {
    // The left edge and width count from the page margin, while the top is already measured from
    // the paper. Right-aligned "Empresa:" with left 4.498 and width 24.871 gives 29.369, and so
    // 35.719 mm on the paper.
    const double x = align == Align::Left ? left : align == Align::Right ? left + width : left + width / 2;
    const QPointF expected(margin + x, top);
    const auto box = nearestPhrase(words, page, phrase, expected, align);
    // On failure the macro returns from this helper only, which keeps the empty result from being
    // dereferenced below. The test is marked as failed, but the calling function carries on.
    QVERIFY2(box.has_value(), qPrintable(QStringLiteral("\"%1\" is not on page %2").arg(phrase).arg(page)));
    const QPointF anchor = anchorOf(*box, align);
    const QString where = QStringLiteral("\"%1\" at (%2, %3) instead of (%4, %5)")
                              .arg(phrase)
                              .arg(anchor.x(), 0, 'f', 3)
                              .arg(anchor.y(), 0, 'f', 3)
                              .arg(expected.x(), 0, 'f', 3)
                              .arg(expected.y(), 0, 'f', 3);
    QVERIFY2(qAbs(anchor.x() - expected.x()) <= tolerance, qPrintable(where));
    QVERIFY2(qAbs(anchor.y() - expected.y()) <= tolerance, qPrintable(where));
}

void SustentabilidadeLayoutTest::captionsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top"); // from the paper's top
    QTest::addColumn<double>("width");
    QTest::addColumn<Align>("align");

    // Takes offsets from the header's top and stores them from the top of the paper: 22.225
    // becomes 28.575. The text goes through fromUtf8 because some captions have accented letters.
    const auto header = [](const char* tag, const char* text, double left, double top, double width,
                           Align align) {
        QTest::newRow(tag) << QString::fromUtf8(text) << left << headerTop + top << width << align;
    };
    header("Empresa:", "Empresa:", 4.498, 22.225, 24.871, Align::Right);
    header("company", "01 - Frigorífico Modelo Ltda", 30.956, 22.225, 105.304, Align::Left);
    header("Linha Produção:", "Linha Produção:", 4.233, 24.870, 24.871, Align::Right);
    header("line", "03 - Abate Bovinos", 30.691, 24.870, 105.304, Align::Left);
    header("R208", "R208", 273.315, 28.046, 9.261, Align::Right);
    header("Filial", "Filial", 1.586, 33.867, 16.944, Align::Centre);
    header("CPF/CNPJ", "CPF/CNPJ", 21.339, 33.6, 24.077, Align::Centre);
    header("CAR", "CAR", 48.040, 33.6, 60.605, Align::Centre);
    header("Pecuarista", "Pecuarista", 110.933, 33.6, 25.642, Align::Left);
    header("Propriedade Rural", "Propriedade Rural", 138.143, 33.6, 28.563, Align::Left);
    header("Cidade", "Cidade", 168.532, 33.6, 21.657, Align::Left);
    header("Estado", "Estado", 191.537, 33.6, 10.319, Align::Centre);
    // On paper the counts run Vaca, Novilha, Novilho, Touro, which differs from the order of the
    // data set's columns.
    header("Vaca", "Vaca", 203.178, 33.6, 9.524, Align::Right);
    header("Novilha", "Novilha", 215.081, 33.6, 12.969, Align::Right);
    header("Novilho", "Novilho", 229.103, 33.6, 12.969, Align::Right);
    header("Touro", "Touro", 243.679, 33.6, 10.054, Align::Right);
    header("Total", "Total", 255.953, 33.6, 10.032, Align::Right);
    header("Data Abate", "Data Abate", 267.644, 33.6, 15.562, Align::Left);

    // Offsets here count from the footer's top, so 0.529 is stored as 199.152.
    const auto footer = [](const char* tag, const char* text, double left, double top, double width,
                           Align align) {
        QTest::newRow(tag) << QString::fromUtf8(text) << left << footerTop + top << width << align;
    };
    footer("KORVELIN Software", "KORVELIN Software", 0.000, 0.529, 25.823, Align::Left);
    footer("Usuário:", "Usuário:", 127.827, 0.529, 10.541, Align::Left);
    footer("Pág.", "Pág.", 271.728, 0.529, 5.556, Align::Right);
    footer("page number", "1", 278.357, 0.527, 5.023, Align::Left);
}

void SustentabilidadeLayoutTest::captionsStandAtTheirPlaces() {
    QFETCH(QString, text);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(Align, align);
    checkPhrase(onePageWords_, 1, text, left, top, width, align);
}

void SustentabilidadeLayoutTest::captionsPrintWhole() {
    // Arial is wider than the face the captions' boxes were drawn for: "KORVELIN Software" needs
    // 26.2 mm of its 25.823, "Pág." 5.8 of 5.556, "R208" 9.27 of 9.261. A caption is never cut:
    // its box grows around its alignment, so left-aligned ones keep their start and
    // right-aligned ones their end (checked above).
    db::ClientDataSet dataSet;
    dataSet.openWith(reportRows({Row{}}));
    SustentabilidadeReport layout(&dataSet);
    // Only constant texts belong here; texts that come from the data, such as the slaughter date,
    // can be cut.
    const QStringList fixedTexts{"Empresa:",
                                 "Linha Produção:",
                                 "R208",
                                 "Filial",
                                 "CPF/CNPJ",
                                 "CAR",
                                 "Pecuarista",
                                 "Propriedade Rural",
                                 "Cidade",
                                 "Estado",
                                 "Vaca",
                                 "Novilha",
                                 "Novilho",
                                 "Touro",
                                 "Total",
                                 "Data Abate",
                                 "KORVELIN Software",
                                 "Usuário:",
                                 "Pág."};
    // The draw commands are inspected directly because they carry the clip flag, so no PDF is
    // needed.
    const r208::report::Page& page = layout.ppRelatorio.page(1);
    for (const QString& caption : fixedTexts) {
        const r208::report::DrawCommand* run = nullptr;
        // The loop does not stop at a match, so if a text occurs more than once the last one is
        // checked.
        for (const r208::report::DrawCommand* candidate : page.texts()) {
            if (candidate->text == caption) {
                run = candidate;
            }
        }
        QVERIFY2(run, qPrintable(caption));
        QVERIFY2(!run->clip, qPrintable(caption + QStringLiteral(" is cut at its box")));
    }
}

void SustentabilidadeLayoutTest::detailRowTextsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top"); // from the band's top
    QTest::addColumn<double>("width");
    QTest::addColumn<Align>("align");

    // The same defaults went into the shared PDF, so texts taken from this row follow a change to
    // them. The counts, total and date below are literals and have to be adjusted by hand.
    const Row row;
    const auto text = [](const QString& value, double left, double top, double width, Align align) {
        QTest::newRow(qPrintable(value)) << value << left << top << width << align;
    };
    // Only the first word of the branch text is looked for. Its left edge is also the text's left
    // edge, which is enough for a left-aligned check.
    text(QStringLiteral("FILIAL:"), 1.322, 0.529, 17.153, Align::Left);
    text(row.cpfCnpj, 21.339, 0.265, 24.077, Align::Left);
    text(row.numeroCar, 48.040, 0.265, 60.605, Align::Left);
    text(row.nomePecuarista, 110.980, 0.530, 25.642, Align::Left);
    text(row.nomePropriedade, 138.009, 0.530, 28.298, Align::Left);
    text(row.cidade, 168.632, 0.526, 21.422, Align::Left);
    text(row.uf, 191.559, 0.529, 10.320, Align::Centre);
    text(QStringLiteral("13"), 203.178, 0.526, 9.523, Align::Right); // VACA
    text(QStringLiteral("2"), 215.346, 0.526, 12.703, Align::Right); // NOVILHA
    text(QStringLiteral("7"), 229.103, 0.526, 12.968, Align::Right); // NOVILHO
    text(QStringLiteral("4"), 243.659, 0.526, 10.053, Align::Right); // TOURO
    // The TOTAL column: 13 + 2 + 7 + 4.
    text(QStringLiteral("26"), 255.954, 0.530, 10.053, Align::Right);
    // The centre of the element is 268.834 + 7.279 = 276.113 from the margin, or 282.463 mm on the
    // paper.
    text(QStringLiteral("05/01/2024"), 268.834, 0.528, 14.558, Align::Centre);
}

void SustentabilidadeLayoutTest::detailRowTextsStandAtTheirPlaces() {
    QFETCH(QString, text);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(Align, align);
    checkPhrase(onePageWords_, 1, text, left, detailTop + top, width, align);
}

void SustentabilidadeLayoutTest::eachPageHeaderNamesItsFirstRow() {
    constexpr int rowCount = 30; // more than one page holds, less than two
    const QString pdf = writePdf(numberedRows(rowCount), QStringLiteral("two-pages.pdf"));
    QCOMPARE(pdfPageCount(pdf), 2);
    const auto words = readPdfWords(pdf);

    // Every row prints once, in order, down the pages.
    std::vector<const PdfWord*> producers;
    // Collects pointers into words, which stays unchanged for the rest of the test.
    for (const PdfWord& word : words) {
        if (word.text.startsWith(QLatin1String("Produtor"))) {
            producers.push_back(&word);
        }
    }
    QCOMPARE(static_cast<int>(producers.size()), rowCount);
    for (int i = 1; i < rowCount; ++i) {
        const PdfWord& above = *producers[i - 1];
        const PdfWord& below = *producers[i];
        // Tops start over on a new page, so a smaller top is accepted only if the page number went
        // up.
        QVERIFY(below.page > above.page || below.box.top() > above.box.top());
        // At i = 1 the expected text is "Produtor02", since the names count from 1 and the vector
        // from 0.
        QCOMPARE(below.text, QStringLiteral("Produtor%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }

    for (const int page : {1, 2}) {
        // The producers were shown above to be in page order, so the first match is the topmost
        // row of this page.
        const auto first = std::find_if(producers.begin(), producers.end(),
                                        [&](const PdfWord* word) { return word->page == page; });
        QVERIFY(first != producers.end());
        // Drops the eight letters of "Produtor", leaving for example "01", from which the expected
        // company and line are built.
        const QString number = (*first)->text.mid(8);
        checkPhrase(words, page, number + QStringLiteral(" - Empresa") + number, 30.956, headerTop + 22.225,
                    105.304, Align::Left);
        checkPhrase(words, page, number + QStringLiteral(" - Linha") + number, 30.691, headerTop + 24.870,
                    105.304, Align::Left);
        checkPhrase(words, page, QString::number(page), 278.357, footerTop + 0.527, 5.023, Align::Left);
        // The header names no other row.
        static const QRegularExpression companyName(QStringLiteral("^Empresa\\d+$"));
        int companies = 0;
        for (const PdfWord& word : words) {
            companies += word.page == page && companyName.match(word.text).hasMatch() ? 1 : 0;
        }
        QCOMPARE(companies, 1);
    }
    QVERIFY(producers.front()->page == 1 && producers.back()->page == 2);
}

void SustentabilidadeLayoutTest::longProducerNameWrapsAndRulesRunUnbroken() {
    std::vector<Row> rows(2);
    rows[0].nomePecuarista =
        QStringLiteral("Agropecuária Fazendas Reunidas do Vale do Rio Verde e Adjacências Limitada");
    rows[1].nomePecuarista = QStringLiteral("Bruno Lima");
    const QString pdf = writePdf(rows, QStringLiteral("long-name.pdf"));
    QCOMPARE(pdfPageCount(pdf), 1);
    const auto words = readPdfWords(pdf);

    // The long name stays inside its column, on several lines, one below the other.
    const double columnLeft = margin + 110.980;
    // The column spans 117.33 to 142.972 mm on the paper.
    const double columnRight = columnLeft + 25.642;
    std::vector<double> lineTops;
    for (const QString& token : rows[0].nomePecuarista.split(QLatin1Char(' '))) {
        // "do" occurs twice in the name and both lookups return its first occurrence. The second
        // has no greater top than the last line noted, so it adds no line.
        const auto word =
            std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == token; });
        QVERIFY2(word != words.end(), qPrintable(token));
        QVERIFY2(word->box.left() >= columnLeft - tolerance && word->box.right() <= columnRight + tolerance,
                 qPrintable(token));
        // A word counts as starting a new line only if it is more than 0.5 mm lower, so slight
        // differences in top within one line are ignored.
        if (lineTops.empty() || word->box.top() > lineTops.back() + 0.5) {
            lineTops.push_back(word->box.top());
        }
    }
    QVERIFY(lineTops.size() >= 3);
    QVERIFY(qAbs(lineTops.front() - (detailTop + 0.530)) <= tolerance);

    // The next row starts below the long name's last line.
    const auto next =
        nearestPhrase(words, 1, QStringLiteral("Bruno Lima"), {columnLeft, detailTop}, Align::Left);
    QVERIFY(next.has_value());
    // Tops are compared with tops, so this demands a clear step down from the start of the long
    // name's last line.
    QVERIFY(next->top() > lineTops.back() + 1.0);

    // Each of the fourteen rules runs unbroken from the first row's top through the second row.
    const QImage png = pagePng(pdf, 1);
    QVERIFY(!png.isNull());
    // A rule is 0.75 point wide. At 72 points to the inch that is about 0.265 mm, or roughly three
    // pixels at this resolution.
    const double ruleWidth = 0.75 * 25.4 / 72.0;
    // Starts one pixel below the edge, since the edge row itself may be only partly inked.
    const int top = toPixels(detailTop) + 1;
    const int bottom = toPixels(next->bottom());
    for (const double rule : {0.000, 20.108, 46.981, 109.611, 137.084, 166.945, 190.744, 202.141, 214.288,
                              228.311, 242.357, 254.630, 266.586, 284.035}) {
        // Samples the middle of the rule, away from its softened edges. The first rule begins at
        // pixel 75 and is read at pixel 77.
        const int x = toPixels(margin + rule + ruleWidth / 2);
        // Each pixel row is read, so a gap of a single pixel between the two detail rows is
        // caught.
        for (int y = top; y <= bottom; ++y) {
            QVERIFY2(
                qGray(png.pixel(x, y)) < 128,
                qPrintable(QStringLiteral("rule at %1 broken at %2 mm").arg(rule).arg(y * 25.4 / pngDpi)));
        }
        // Below the closing rule the table has ended.
        QVERIFY(qGray(png.pixel(x, bottom + toPixels(20))) > 200);
    }
}

void SustentabilidadeLayoutTest::slaughterTimeIsCutKeepingTheDay() {
    Row row;
    // The time is the fraction of a day: 10.5 / 24 = 0.4375.
    row.dataAbate += 10.5 / 24; // 10:30
    const QString pdf = writePdf({row}, QStringLiteral("time.pdf"));
    const auto words = readPdfWords(pdf);
    // Wider than its element, the text starts at the element's left edge and is cut at the right.
    checkPhrase(words, 1, QStringLiteral("05/01/2024 10:30:00"), 268.834, detailTop + 0.528, 14.558,
                Align::Left);
}

void SustentabilidadeLayoutTest::noRowsGiveOneBlankPage() {
    const QString pdf = writePdf({}, QStringLiteral("no-rows.pdf"));
    QCOMPARE(pdfPageCount(pdf), 1);
    // Not a single word may appear, so header and footer must be absent as well as detail rows.
    QVERIFY(readPdfWords(pdf).empty());
    const QImage png = pagePng(pdf, 1);
    QVERIFY(!png.isNull());
    QVERIFY(png.width() > png.height()); // landscape
    // Reading every other pixel row halves the work, and a 0.75 point rule, about three pixels
    // thick, still cannot slip through.
    for (int y = 0; y < png.height(); y += 2) {
        const uchar* line = png.constScanLine(y);
        for (int x = 0; x < png.width(); ++x) {
            QVERIFY2(line[x] > 250, qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        }
    }
}

void SustentabilidadeLayoutTest::logoFillsItsAreaWhateverItsProportions() {
    // The picture is 15 times as wide as high, the area about 2.24 times. Scaled in proportion to
    // the area's width it would be only about 2.5 mm high and could not reach the top and bottom
    // corners sampled below.
    QImage logo(300, 20, QImage::Format_RGB32); // far wider than the area's proportions
    logo.fill(Qt::black);
    const QString pdf = writePdf({Row{}}, QStringLiteral("logo.pdf"), [&](SustentabilidadeReport& report) {
        // A failed comparison leaves only this lambda, so the logo would then not be set and the
        // pixel checks would run on a page without it.
        QCOMPARE(report.ppImage1->tag(), 0);
        report.setLogo(logo);
    });
    const QImage png = pagePng(pdf, 1);
    QVERIFY(!png.isNull());
    const QRectF area(margin + 3.175, headerTop + 1.058, 37.306, 16.669);
    // Keeps the samples nearly five pixels inside the area, clear of blended pixels at its border.
    const double inset = 0.4;
    for (const QPointF& corner :
         {area.topLeft() + QPointF(inset, inset), area.topRight() + QPointF(-inset, inset),
          area.bottomLeft() + QPointF(inset, -inset), area.bottomRight() + QPointF(-inset, -inset),
          area.center()}) {
        QVERIFY(qGray(png.pixel(toPixels(corner.x()), toPixels(corner.y()))) < 64);
    }
    // Nothing spills outside the area.
    QVERIFY(qGray(png.pixel(toPixels(area.right() + 1), toPixels(area.center().y()))) > 200);
    QVERIFY(qGray(png.pixel(toPixels(area.center().x()), toPixels(area.bottom() + 0.5))) > 200);
}

void SustentabilidadeLayoutTest::beforePrintRunsAtEveryGeneration() {
    db::ClientDataSet dataSet;
    dataSet.openWith(reportRows({Row{}}));
    SustentabilidadeReport report(&dataSet);
    QCOMPARE(report.ppRelatorio.objectName(), QStringLiteral("ppRelatorio"));
    QCOMPARE(report.ppBDEPipeline1.name(), QStringLiteral("ppBDEPipeline1"));
    QCOMPARE(report.ppRelatorio.pageSetup().jobName, QStringLiteral("Report"));
    int runs = 0;
    // The handler captures the counter and the report by reference; both live until the end of the
    // test, beyond the last generation.
    report.setBeforePrintHandler([&] {
        ++runs;
        // The handler's picture is in place for the pages of this generation.
        QImage logo(10, 10, QImage::Format_RGB32);
        logo.fill(Qt::red);
        report.setLogo(logo);
    });
    // Asking for the page count makes the report generate its pages, which is when the handler
    // runs for the first time.
    QCOMPARE(report.ppRelatorio.pageCount(), 1);
    QCOMPARE(runs, 1);
    QVERIFY(!report.ppImage1->picture().isNull());
    // Writing the archive generates again instead of reusing the pages already made, so the
    // counter reaches 2.
    report.writeArchive(dir_.filePath(QStringLiteral("report.raf")));
    QCOMPARE(runs, 2);
    // The size of a missing file is 0, so this also proves that the file exists.
    QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("report.raf"))).size() > 0);
}

void SustentabilidadeLayoutTest::dataAbateText_data() {
    QTest::addColumn<db::Value>("value");
    QTest::addColumn<QString>("text");
    // Days as a number, so adding 0.5 below means noon of the same day.
    const double day = r208::DateTimeValue::fromDate(QDate(2024, 3, 9));
    QTest::newRow("date") << db::Value::dateTime(day) << QStringLiteral("09/03/2024");
    QTest::newRow("date and time") << db::Value::dateTime(day + 0.5) << QStringLiteral("09/03/2024 12:00:00");
    // A date that arrives as text must print like a real one, and its midnight time is dropped in
    // the same way.
    QTest::newRow("storage text") << db::Value::text(QStringLiteral("2024-03-09 00:00:00"))
                                  << QStringLiteral("09/03/2024");
    QTest::newRow("storage text with time")
        << db::Value::text(QStringLiteral("2024-03-09 06:30:15")) << QStringLiteral("09/03/2024 06:30:15");
    // A default-constructed value stands for null and must give an empty text.
    QTest::newRow("null") << db::Value() << QString();
}

void SustentabilidadeLayoutTest::dataAbateText() {
    QFETCH(db::Value, value);
    QFETCH(QString, text);
    // Called on the class itself, so the formatting is tested without a data set or a report.
    QCOMPARE(SustentabilidadeLayout::dataAbateText(value), text);
}

// The moc file is included at the end because the Q_OBJECT class is declared in this source file,
// and its generated code needs the full class definition.
QTEST_MAIN(SustentabilidadeLayoutTest)
#include "tst_sustentabilidadelayout.moc"
