/*
 * Checks how a report breaks into pages by building it through a shared fixture, generating pages
 * and reading back the draw commands they hold. The expected places follow from the four
 * constants: the body runs from 30000 to 280000 micrometres, so it holds 25 rows of 10 mm. Tests
 * set the row count first and then ask for pages, because asking for a page or for the page count
 * starts generation. Each test makes its own fixture, so no report state passes from one to
 * another.
 */
#include "ReportFixture.h"

#include "platform/report/Label.h"

#include <QSignalSpy>
#include <QTest>

using namespace r208::report;

namespace {

constexpr Micrometres marginTop = 10000;
constexpr Micrometres headerHeight = 20000;
constexpr Micrometres detailHeight = 10000;
// 10000 + 277000 - 7000 = 280000: the footer takes the last 7 mm of a 277 mm area that starts at
// the top margin.
constexpr Micrometres footerTop = marginTop + 277000 - 7000;

// Rows are recognised by their name text, so a row given a long name of numbered words is not
// counted here.
int detailRowsOn(const Page& page) {
    int rows = 0;
    for (const QString& text : pageTexts(page)) {
        rows += text.startsWith(QLatin1String("Nome ")) ? 1 : 0;
    }
    return rows;
}

// The vertical strips at a rule's left edge, as (top, bottom) pairs.
QList<QPair<Micrometres, Micrometres>> rulesAt(const Page& page, Micrometres left) {
    QList<QPair<Micrometres, Micrometres>> strips;
    for (const DrawCommand& command : page.commands()) {
        // Taller than wide separates the vertical rules from horizontal lines that start at the
        // same left edge. The edge is compared exactly, so the caller must pass the very position
        // the rule is drawn at.
        if (command.kind == DrawCommand::Kind::FillRect && command.box.left == left &&
            command.box.height > command.box.width) {
            strips.append({command.box.top, command.box.bottom()});
        }
    }
    return strips;
}

} // namespace

class PaginationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsPerPage_data();
    void rowsPerPage();
    void headerTakesTheFirstRowOfEachPage();
    void summaryFollowsTheLastRow();
    void summaryThatDoesNotFitGoesToANewPageWithHeader();
    void footerAndPageNumberOnEveryPage();
    void tallWrappedRowSplitsAtALineBoundary();
    void wrappedRowGrowsAndRulesFollow();
    void oneLineCutAtTheElementEdge();
    void noRowsGiveOneBlankPage();
    void generationIsLazyAndCached();
};

void PaginationTest::rowsPerPage_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    QTest::newRow("one row") << 1 << QList<int>{1};
    // 25 rows of 10 mm fill the 250 mm body to its end. The summary has no room left and moves to
    // a second page, hence the 0.
    QTest::newRow("exactly one page") << 25 << QList<int>{25, 0};
    QTest::newRow("one more than a page") << 26 << QList<int>{25, 1};
    QTest::newRow("two pages and a half") << 60 << QList<int>{25, 25, 10};
}

void PaginationTest::rowsPerPage() {
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    ReportFixture fixture;
    fixture.setRows(rows);
    QCOMPARE(fixture.report->pageCount(), perPage.size());
    for (int i = 0; i < perPage.size(); ++i) {
        // Page numbers start at 1, list indexes at 0.
        QCOMPARE(detailRowsOn(fixture.report->page(i + 1)), perPage[i]);
    }
    // The rows come in order, none lost, none repeated.
    QStringList names;
    for (int i = 1; i <= perPage.size(); ++i) {
        for (const QString& text : pageTexts(fixture.report->page(i))) {
            if (text.startsWith(QLatin1String("Nome "))) {
                names << text;
            }
        }
    }
    QCOMPARE(names.size(), rows);
    QCOMPARE(names.last(), QStringLiteral("Nome %1").arg(rows));
}

void PaginationTest::headerTakesTheFirstRowOfEachPage() {
    ReportFixture fixture;
    fixture.setRows(60, 30); // rows 1..30 Empresa A, page 2 starts at row 26, page 3 at row 51
    const QStringList expected{QStringLiteral("Empresa A"), QStringLiteral("Empresa A"),
                               QStringLiteral("Empresa B")};
    for (int page = 1; page <= 3; ++page) {
        const QStringList texts = pageTexts(fixture.report->page(page));
        QCOMPARE(texts.at(0), QStringLiteral("Empresa:"));
        QCOMPARE(texts.at(1), expected[page - 1]);
    }
    // The loop has just found this text on page 3, so the pointer is used without a null check.
    // The run starts 42 mm from the left of the page and 12 mm from its top, which is 2 mm into
    // the header.
    const DrawCommand* company = findRun(fixture.report->page(3), QStringLiteral("Empresa B"));
    QCOMPARE(company->box.left, fromMillimetres(10 + 32));
    QCOMPARE(company->box.top, fromMillimetres(10 + 2));
}

void PaginationTest::summaryFollowsTheLastRow() {
    ReportFixture fixture;
    fixture.setRows(60);
    const Page& last = fixture.report->page(3);
    const DrawCommand* end = findRun(last, QStringLiteral("Fim"));
    QVERIFY(end);
    // 10000 + 20000 + 100000 + 2000 = 132000: margin, header, the 10 rows left for page 3, and the
    // 2 mm the text stands below the summary's top.
    QCOMPARE(end->box.top, marginTop + headerHeight + 10 * detailHeight + fromMillimetres(2));
    QVERIFY(!findRun(fixture.report->page(1), QStringLiteral("Fim")));
}

void PaginationTest::summaryThatDoesNotFitGoesToANewPageWithHeader() {
    ReportFixture fixture;
    // Rows 21 to 25 belong to Empresa B and fill page 1 to its end. Page 2 has no row of its own,
    // so its header must take the company of the last row.
    fixture.setRows(25, 20);
    QCOMPARE(fixture.report->pageCount(), 2);
    const Page& second = fixture.report->page(2);
    QCOMPARE(detailRowsOn(second), 0);
    QCOMPARE(pageTexts(second).mid(0, 3),
             (QStringList{QStringLiteral("Empresa:"), QStringLiteral("Empresa B"), QStringLiteral("Fim")}));
    QCOMPARE(findRun(second, QStringLiteral("Fim"))->box.top, marginTop + headerHeight + fromMillimetres(2));
}

void PaginationTest::footerAndPageNumberOnEveryPage() {
    ReportFixture fixture;
    fixture.setRows(60);
    for (int page = 1; page <= 3; ++page) {
        const Page& generated = fixture.report->page(page);
        const QStringList texts = pageTexts(generated);
        // The footer's texts close the page's command list, so they are found by counting back
        // from the end, however many rows the page has.
        QCOMPARE(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("Pág."), QString::number(page)}));
        // On page 3, with 10 rows, the text still stands at 281 mm; the footer does not move up to
        // the last row.
        QCOMPARE(findRun(generated, QStringLiteral("Pág."))->box.top, footerTop + fromMillimetres(1));
        QCOMPARE(generated.number(), page);
    }
}

void PaginationTest::tallWrappedRowSplitsAtALineBoundary() {
    ReportFixture fixture;
    const QString longName = numberedWords(40);
    // Row 25 starts 240 mm into the body: 10 mm are left above the footer.
    fixture.setRows(30, 1 << 30, 24, longName);
    QCOMPARE(fixture.report->pageCount(), 2);
    const Page& first = fixture.report->page(1);
    const Page& second = fixture.report->page(2);

    QStringList firstPart;
    QStringList secondPart;
    for (const QString& text : pageTexts(first)) {
        if (text.startsWith(QLatin1Char('w'))) {
            firstPart << text;
        }
    }
    for (const QString& text : pageTexts(second)) {
        if (text.startsWith(QLatin1Char('w'))) {
            secondPart << text;
        }
    }
    QVERIFY(!firstPart.isEmpty());
    QVERIFY(!secondPart.isEmpty());
    // The words are numbered, so joining both parts with spaces shows that the break lost no word,
    // repeated none and cut none in two.
    QCOMPARE((firstPart + secondPart).join(QLatin1Char(' ')), longName);

    // Every line of the first part lies above the footer; the rest continues right under
    // the second page's header, and that page's header names the split row's company.
    const Micrometres bodyTop = marginTop + headerHeight;
    for (const DrawCommand* run : first.texts()) {
        if (run->box.top >= footerTop) {
            continue; // the footer itself
        }
        QVERIFY2(run->box.bottom() <= footerTop,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(run->text).arg(run->box.bottom()).arg(footerTop)));
    }
    const DrawCommand* continued = findRun(second, secondPart.first());
    // The continued text keeps its 1 mm gap from the top of the row: 30000 + 1000 = 31000.
    QCOMPARE(continued->box.top, bodyTop + fromMillimetres(1));
    QCOMPARE(pageTexts(second).at(1), QStringLiteral("Empresa A"));

    // The rules are drawn again on the continued part, unbroken from the header down.
    const auto rules = rulesAt(second, fromMillimetres(10));
    // A single strip is expected although several rows follow; a gap between two rows would show
    // up here as a second strip.
    QCOMPARE(rules.size(), 1);
    QCOMPARE(rules.first().first, bodyTop);
    QVERIFY(rules.first().second > continued->box.bottom());
    // On the first page the rule runs unbroken from the header to the split.
    const auto firstRules = rulesAt(first, fromMillimetres(10));
    QCOMPARE(firstRules.size(), 1);
    QCOMPARE(firstRules.first().first, bodyTop);
    QVERIFY(firstRules.first().second <= footerTop);
    // The strip must end between 275000 and 280000, so the split leaves less than 5 mm of the body
    // unused.
    QVERIFY(firstRules.first().second > footerTop - fromMillimetres(5));
}

void PaginationTest::wrappedRowGrowsAndRulesFollow() {
    ReportFixture fixture;
    fixture.setRows(3, 1 << 30, 0, numberedWords(12));
    const Page& page = fixture.report->page(1);
    const DrawCommand* second = findRun(page, QStringLiteral("Nome 2"));
    QVERIFY(second);
    // The top of row 2's text, less its 1 mm gap, is the end of row 1. With Nome 2 at 49000, for
    // instance, row 1 would be 49000 - 1000 - 30000 = 18000 high and the rule 38000 long.
    const Micrometres grownHeight = second->box.top - fromMillimetres(1) - (marginTop + headerHeight);
    QVERIFY(grownHeight > detailHeight);
    const auto rules = rulesAt(page, fromMillimetres(110));
    QCOMPARE(rules.size(), 1);
    QCOMPARE(rules.first().second - rules.first().first, grownHeight + 2 * detailHeight);
}

void PaginationTest::oneLineCutAtTheElementEdge() {
    ReportFixture fixture;
    fixture.setRows(1);
    // static_cast makes no check at run time, so the element called caption has to be a Label.
    auto* caption = static_cast<Label*>(fixture.report->findElement(QStringLiteral("caption")));
    caption->setCaption(numberedWords(30));
    // Generated pages are cached, so a changed element is sure to show in them after a reset.
    fixture.report->resetPages();
    // The run is looked up by the full caption: the command keeps the whole text, and its clip
    // flag and 30 mm box tell the drawing code where to cut.
    const DrawCommand* run = findRun(fixture.report->page(1), numberedWords(30));
    QVERIFY(run);
    QVERIFY(run->clip);
    QCOMPARE(run->box.width, fromMillimetres(30));
}

void PaginationTest::noRowsGiveOneBlankPage() {
    ReportFixture fixture;
    fixture.setRows(0);
    QCOMPARE(fixture.report->pageCount(), 1);
    // Without rows the page holds no command at all, not even those of a header or footer.
    QVERIFY(fixture.report->page(1).commands().empty());
}

void PaginationTest::generationIsLazyAndCached() {
    ReportFixture fixture;
    fixture.setRows(100);
    // The spy has to be in place before the first page is asked for, since that request starts the
    // printing.
    QSignalSpy beforePrint(fixture.report.get(), &Report::beforePrint);
    const Page* first = &fixture.report->page(1);
    QCOMPARE(fixture.report->generatedPageCount(), 1);
    QVERIFY(!fixture.report->isGenerationComplete());
    // Counting the pages generates the rest: 100 rows fill four pages and the summary needs a
    // fifth.
    QCOMPARE(fixture.report->pageCount(), 5);
    // The addresses are compared: finishing the report must not rebuild or move a page that a
    // caller already holds by reference.
    QCOMPARE(&fixture.report->page(1), first);
    QCOMPARE(beforePrint.count(), 1);
    fixture.report->resetPages();
    // The reset makes this request build the page anew, which raises the signal a second time. The
    // pointer in first is not used from here on.
    fixture.report->page(1);
    QCOMPARE(beforePrint.count(), 2);
}

QTEST_MAIN(PaginationTest)
#include "tst_pagination.moc"
