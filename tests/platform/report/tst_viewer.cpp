#include "PdfText.h"
#include "ReportFixture.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/Viewer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace r208::report;

class ViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsTheFirstPageWhenTheReportIsPrintedToTheScreen();
    void navigation_data();
    void navigation();
    void zoomSettings();
    void scrollPositionsStayInRange();
    void longGenerationShowsProgressAndCanBeCancelled();
    void printGoesToThePrinterAndBackToTheScreen();

private:
    ReportFixture fixture_;
    std::unique_ptr<Viewer> viewer_;
};

void ViewerTest::init() {
    fixture_.setRows(60);
    viewer_ = std::make_unique<Viewer>();
    viewer_->resize(900, 700);
    viewer_->show();
    viewer_->setReport(fixture_.report.get());
}

void ViewerTest::showsTheFirstPageWhenTheReportIsPrintedToTheScreen() {
    QSignalSpy pages(viewer_.get(), &Viewer::pageChanged);
    QSignalSpy statuses(viewer_.get(), &Viewer::statusChanged);
    QCOMPARE(viewer_->absolutePageNo(), 0);
    fixture_.report->printToDevices();
    QCOMPARE(viewer_->absolutePageNo(), 1);
    QCOMPARE(pages.count(), 1);
    QTRY_COMPARE(viewer_->status(), QStringLiteral("Página 1 de 3"));
    QCOMPARE(statuses.last().at(0).toString(), QStringLiteral("Página 1 de 3"));
    QVERIFY(viewer_->grab().save(QDir::temp().filePath(QStringLiteral("r208-viewer.png"))));
}

void ViewerTest::navigation_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("next") << "next" << 1 << 2;
    QTest::newRow("next on the last page") << "next" << 3 << 3;
    QTest::newRow("prior") << "prior" << 3 << 2;
    QTest::newRow("prior on the first page") << "prior" << 1 << 1;
    QTest::newRow("first") << "first" << 3 << 1;
    QTest::newRow("last") << "last" << 1 << 3;
    QTest::newRow("go to 2") << "2" << 1 << 2;
    QTest::newRow("go to 0 is the first page") << "0" << 3 << 1;
    QTest::newRow("go to -7 is the first page") << "-7" << 2 << 1;
    QTest::newRow("go past the end is the last page") << "99" << 1 << 3;
}

void ViewerTest::navigation() {
    QFETCH(QString, operation);
    QFETCH(int, from);
    QFETCH(int, to);
    fixture_.report->printToDevices();
    viewer_->gotoPage(from);
    QTRY_COMPARE(viewer_->absolutePageNo(), from);
    QSignalSpy pages(viewer_.get(), &Viewer::pageChanged);
    if (operation == QLatin1String("next")) {
        viewer_->nextPage();
    } else if (operation == QLatin1String("prior")) {
        viewer_->priorPage();
    } else if (operation == QLatin1String("first")) {
        viewer_->firstPage();
    } else if (operation == QLatin1String("last")) {
        viewer_->lastPage();
    } else {
        viewer_->gotoPage(operation.toInt());
    }
    QTRY_COMPARE(viewer_->absolutePageNo(), to);
    QCOMPARE(pages.count(), from == to ? 0 : 1);
    QTRY_COMPARE(viewer_->status(), QStringLiteral("Página %1 de 3").arg(to));
}

void ViewerTest::zoomSettings() {
    fixture_.report->printToDevices();
    const double paperWidth = fixture_.report->pageSetup().paperWidth();
    const double paperHeight = fixture_.report->pageSetup().paperHeight();
    const int viewportWidth = viewer_->viewport()->width();

    QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::PageWidth);
    QVERIFY(qAbs(viewer_->scale() * paperWidth - (viewportWidth - 2 * Viewer::deadSpace)) < 1);

    viewer_->setZoomSetting(Viewer::ZoomSetting::WholePage);
    QVERIFY(viewer_->scale() * paperHeight <= viewer_->visibleHeight() - 2 * Viewer::deadSpace + 1);
    QCOMPARE(viewer_->verticalRange(), viewer_->visibleHeight()); // nothing to scroll

    viewer_->setZoomPercentage(50);
    QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::Percentage);
    QCOMPARE(viewer_->scale(), PageRenderer::scaleFor(viewer_->logicalDpiX()) / 2);
    viewer_->setZoomPercentage(150);
    const int contentHeight = int(std::ceil(paperHeight * viewer_->scale())) + 2 * Viewer::deadSpace;
    QCOMPARE(viewer_->verticalRange(), contentHeight);
}

void ViewerTest::scrollPositionsStayInRange() {
    fixture_.report->printToDevices();
    viewer_->setZoomSetting(Viewer::ZoomSetting::PageWidth);
    const int bottom = viewer_->verticalRange() - viewer_->visibleHeight();
    QVERIFY(bottom > 0);
    QVERIFY(viewer_->lineStep() > 0);
    viewer_->setVerticalPosition(bottom + 500);
    QCOMPARE(viewer_->verticalPosition(), bottom);
    viewer_->setVerticalPosition(-10);
    QCOMPARE(viewer_->verticalPosition(), 0);
    viewer_->setVerticalPosition(3 * viewer_->lineStep());
    QCOMPARE(viewer_->verticalPosition(), 3 * viewer_->lineStep());
    // Another page starts at its top.
    viewer_->nextPage();
    QCOMPARE(viewer_->verticalPosition(), 0);
    viewer_->setZoomPercentage(200);
    viewer_->setHorizontalPosition(1 << 20);
    QVERIFY(viewer_->horizontalPosition() > 0);
    viewer_->setHorizontalPosition(-1);
    QCOMPARE(viewer_->horizontalPosition(), 0);
}

void ViewerTest::longGenerationShowsProgressAndCanBeCancelled() {
    fixture_.setRows(20000);
    QSignalSpy statuses(viewer_.get(), &Viewer::statusChanged);
    fixture_.report->printToDevices();
    QCOMPARE(viewer_->absolutePageNo(), 1);
    QVERIFY(viewer_->isGenerating());
    QVERIFY(viewer_->status().startsWith(QStringLiteral("Gerando página ")));
    QVERIFY(viewer_->status().endsWith(QStringLiteral("…")));
    viewer_->cancelGeneration();
    QVERIFY(!viewer_->isGenerating());
    QCOMPARE(viewer_->status(), QStringLiteral("Página 1"));
    const int generated = fixture_.report->generatedPageCount();
    QTest::qWait(50);
    QCOMPARE(fixture_.report->generatedPageCount(), generated);
    // Paging on from there generates only what it needs.
    viewer_->gotoPage(generated + 2);
    QTRY_COMPARE(viewer_->absolutePageNo(), generated + 2);
    QVERIFY(!fixture_.report->isGenerationComplete());
}

void ViewerTest::printGoesToThePrinterAndBackToTheScreen() {
    fixture_.report->printToDevices();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.pdf"));
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::PdfFile;
    settings.fileName = file;
    viewer_->print(settings);
    QCOMPARE(pdfPageCount(file), 3);
    QCOMPARE(fixture_.report->device(), Report::Device::Screen);
    QCOMPARE(viewer_->absolutePageNo(), 1);
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
