// Any text a database can hold goes through every output of the report engine: scripts no
// installed face covers, right-to-left scripts, combining marks, emoji, invisible and control
// characters, line and paragraph separators, a surrogate left unpaired by bad data and a very
// long name. None may crash an output, and the PDF reads back what was written.

#include "PdfText.h"
#include "ReportFixture.h"
#include "support/AnyTextTable.h"

#include "platform/db/ResultSet.h"
#include "platform/report/ArchiveReader.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/Page.h"
#include "platform/report/PagedOutput.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Viewer.h"

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace r208::report;
using r208::db::Column;
using r208::db::DataType;
using r208::db::ResultSet;
using r208::db::Value;

namespace {

// The fixture's report with one row whose name (a wrapping column) and company (a one-line
// column of the header) are the text.
void fillWith(ReportFixture& fixture, const QString& text) {
    auto column = [](const char* name) {
        return Column{QString::fromLatin1(name), DataType::WideString, 0, 0, DataType::WideString};
    };
    ResultSet rows({column("EMPRESA"), column("NOME"),
                    Column{QStringLiteral("QTD"), DataType::Int32, 0, 0, DataType::Int32}});
    for (int row = 0; row < 2; ++row) {
        rows.appendCell(Value::text(text));
        rows.appendCell(Value::text(row == 0 ? text : QStringLiteral("Nome seguinte")));
        rows.appendCell(Value::integer(row + 1));
    }
    fixture.dataSet.openWith(std::move(rows));
    fixture.report->resetPages();
}

QString pdfCheck(const QString& file) {
    return toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
}

bool checksClean(const QString& check) {
    return check.contains(QStringLiteral("No syntax or stream encoding errors"));
}

// Inked pixels of the first page at 100 dpi inside an area given in millimetres.
int inkIn(const QString& pdf, const QRectF& millimetres) {
    const QString prefix = pdf + QStringLiteral("-page");
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    const double pixels = 100 / 25.4;
    const QRect area(QPoint(qRound(millimetres.left() * pixels), qRound(millimetres.top() * pixels)),
                     QPoint(qRound(millimetres.right() * pixels), qRound(millimetres.bottom() * pixels)));
    int dark = 0;
    for (int y = area.top(); y <= area.bottom() && y < page.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 192 ? 1 : 0;
        }
    }
    return dark;
}

// What a reader gives back of a text: separators are breaks, an unpaired surrogate the
// replacement character.
QString readBack(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    QString out = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
    for (const char16_t separator : {u'\u2028', u'\u2029'}) {
        out.replace(QChar(separator), QLatin1Char(' '));
    }
    return out;
}

// Without white space, and without the embedding marks poppler puts around right-to-left text.
QString withoutSpaces(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0x202B) && c != QChar(0x202C) && c != QChar(0x0C)) {
            out.append(c);
        }
    }
    return out;
}

bool inOrderWithin(const QString& text, const QString& within) {
    qsizetype at = 0;
    for (const QChar c : text) {
        at = within.indexOf(c, at);
        if (at < 0) {
            return false;
        }
        ++at;
    }
    return true;
}

QString backwards(const QString& text) {
    QList<uint> codes = text.toUcs4();
    std::reverse(codes.begin(), codes.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
}

QStringList allTexts(Report& report) {
    QStringList texts;
    for (int page = 1; page <= report.pageCount(); ++page) {
        texts += pageTexts(report.page(page));
    }
    return texts;
}

} // namespace

class AnyTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOutputTakesTheText_data();
    void everyOutputTakesTheText();

private:
    QTemporaryDir dir_;
};

void AnyTextTest::everyOutputTakesTheText_data() {
    QTest::addColumn<QString>("text");
    addAnyTextRows();
}

void AnyTextTest::everyOutputTakesTheText() {
    QFETCH(QString, text);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
    ReportFixture fixture;
    fillWith(fixture, text);

    const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
    PdfDevice::write(*fixture.report, pdf);
    QVERIFY2(checksClean(pdfCheck(pdf)), qPrintable(pdfCheck(pdf)));
    // The company line of the header (32 mm from the left margin, 2 mm from the top one)
    // shows the text, or a box for each character no face has.
    QVERIFY(inkIn(pdf, QRectF(42, 12, 60, 5)) > 10);
    // Read back as written by two readers, breaks and spaces aside.
    const QString poppler = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A name running over several pages has the pages' headers and footers in between.
    const bool overPages = fixture.report->pageCount() > 1;
    QVERIFY2(overPages ? inOrderWithin(withoutSpaces(readBack(text)), withoutSpaces(poppler))
                       : withoutSpaces(poppler).contains(withoutSpaces(readBack(text))),
             qPrintable(poppler));
    // mupdf keeps right-to-left words in the order they stand and may put a line's words
    // that a picture interrupts on lines of their own: each word reads back.
    const QString mupdf = toolOutput(QStringLiteral("mutool"),
                                     {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                      QStringLiteral("-o"), QStringLiteral("-"), pdf});
    for (const QString& word : readBack(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QVERIFY2(withoutSpaces(mupdf).contains(withoutSpaces(word)) ||
                     withoutSpaces(mupdf).contains(backwards(withoutSpaces(word))),
                 qPrintable(word + QLatin1Char('\n') + mupdf));
    }

    // A printer draws through Qt's own PDF engine, as CUPS is given the job.
    const QString printed = dir_.filePath(name + QStringLiteral("-printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setFullPage(true);
        printer.setPageLayout(fixture.report->pageSetup().fullPageLayout());
        QVERIFY(PagedOutput::paint(*fixture.report, printer) >= 1);
    }
    QVERIFY2(checksClean(pdfCheck(printed)), qPrintable(pdfCheck(printed)));

    Viewer viewer;
    viewer.resize(700, 500);
    viewer.setReport(fixture.report.get());
    fixture.report->setDevice(Report::Device::Screen);
    fixture.report->printToDevices();
    QTRY_VERIFY(!viewer.isGenerating());
    QVERIFY(!viewer.grab().isNull());

    const QString archive = dir_.filePath(name + QStringLiteral(".raf"));
    ArchiveWriter::write(*fixture.report, archive);
    const std::unique_ptr<Report> archived = ArchiveReader::read(archive);
    QCOMPARE(allTexts(*archived), allTexts(*fixture.report));
    const QString fromArchive = dir_.filePath(name + QStringLiteral("-archived.pdf"));
    PdfDevice::write(*archived, fromArchive);
    QVERIFY2(checksClean(pdfCheck(fromArchive)), qPrintable(pdfCheck(fromArchive)));
}

QTEST_MAIN(AnyTextTest)
#include "tst_anytext.moc"
