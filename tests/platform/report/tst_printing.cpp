// Printing on a printer, through the tests' own print server (scripts/print-server): the job
// reaches the queue asked for, or the default queue, with the report's title, the page range
// and the copies; a queue that is gone or refuses jobs is an error and nothing is printed
// anywhere, not on another queue either.
#include "PdfText.h"
#include "ReportFixture.h"
#include "TestPrintServer.h"

#include "platform/core/IoError.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/PrinterDevice.h"

#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace r208::report;

namespace {

PrintSettings onPrinter(const QString& name, int first = 1, int last = 0, int copies = 1) {
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = name;
    settings.firstPage = first;
    settings.lastPage = last;
    settings.copies = copies;
    return settings;
}

QStringList wordsOf(const std::vector<PdfWord>& words) {
    QStringList result;
    for (const PdfWord& word : words) {
        result << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
    }
    return result;
}

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void jobGoesToTheQueueWithTitleRangeAndCopies_data();
    void jobGoesToTheQueueWithTitleRangeAndCopies();
    void queueThatIsNotThereSendsNothing_data();
    void queueThatIsNotThereSendsNothing();
    void queueThatRefusesJobsSendsNothing_data();
    void queueThatRefusesJobsSendsNothing();
    void jobRefusedOnArrivalIsReported();

private:
    QTemporaryDir dir_;
    QStringList queuesToRemove_;
};

void PrintingTest::initTestCase() {
    const QString reason = TestPrintServer::unavailableReason();
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QVERIFY(dir_.isValid());
}

void PrintingTest::cleanup() {
    for (const QString& queue : std::as_const(queuesToRemove_)) {
        TestPrintServer::removeQueue(queue);
    }
    queuesToRemove_.clear();
}

void PrintingTest::jobGoesToTheQueueWithTitleRangeAndCopies_data() {
    QTest::addColumn<QString>("printerName");
    QTest::addColumn<QString>("expectedQueue");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::newRow("no name: the default queue, all pages")
        << QString() << TestPrintServer::defaultQueue() << 1 << 0 << 1;
    QTest::newRow("the default queue by name, pages 2 to 3, 2 copies")
        << TestPrintServer::defaultQueue() << TestPrintServer::defaultQueue() << 2 << 3 << 2;
    QTest::newRow("the other queue, from page 3, 5 copies")
        << TestPrintServer::otherQueue() << TestPrintServer::otherQueue() << 3 << 0 << 5;
}

void PrintingTest::jobGoesToTheQueueWithTitleRangeAndCopies() {
    QFETCH(QString, printerName);
    QFETCH(QString, expectedQueue);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    ReportFixture fixture;
    fixture.setRows(90, 1 << 30, 7, numberedWords(30));
    const std::size_t before = TestPrintServer::printedJobs().size();

    PrinterDevice(*fixture.report).print(onPrinter(printerName, first, last, copies));

    QTRY_COMPARE_WITH_TIMEOUT(TestPrintServer::printedJobs().size(), before + 1, 20000);
    const TestPrintServer::Job job = TestPrintServer::printedJobs().back();
    QCOMPARE(job.queue, expectedQueue);
    QCOMPARE(job.title, fixture.report->pageSetup().jobName);
    QCOMPARE(job.copies, copies);

    // The pages asked for, with the words where the report's own PDF file has them.
    const QString direct = dir_.filePath(QStringLiteral("direct.pdf"));
    PdfDevice::write(*fixture.report, direct, first, last);
    const int pages = fixture.report->pageCount();
    QVERIFY(pages >= 4);
    QCOMPARE(pdfPageCount(job.document), (last > 0 ? last : pages) - first + 1);
    const auto expected = readPdfWords(direct);
    const auto printed = readPdfWords(job.document);
    QCOMPARE(wordsOf(printed), wordsOf(expected));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QVERIFY(qAbs(expected[i].box.left() - printed[i].box.left()) < 0.05);
        QVERIFY(qAbs(expected[i].box.top() - printed[i].box.top()) < 0.05);
    }
}

void PrintingTest::queueThatIsNotThereSendsNothing_data() {
    QTest::addColumn<bool>("removedAfterListing");
    QTest::newRow("a name the server never had") << false;
    QTest::newRow("a queue removed after it was listed") << true;
}

void PrintingTest::queueThatIsNotThereSendsNothing() {
    QFETCH(bool, removedAfterListing);
    QString name = QStringLiteral("Impressora_que_nao_existe");
    if (removedAfterListing) {
        name = QStringLiteral("R208_Removida");
        const QString error = TestPrintServer::addQueue(name);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        queuesToRemove_ << name;
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(name));
        QVERIFY(TestPrintServer::removeQueue(name).isEmpty());
    }
    ReportFixture fixture;
    fixture.setRows(30);
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    const std::size_t printedBefore = TestPrintServer::printedJobs().size();
    try {
        PrinterDevice(*fixture.report).print(onPrinter(name));
        QFAIL("printed on a queue that is not there");
    } catch (const r208::IoError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("A impressora \"%1\" não existe").arg(name)),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("não foi impresso")), qPrintable(error.message()));
    }
    // Nothing sent to any queue, the default one included; the report is as before.
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
    QCOMPARE(TestPrintServer::printedJobs().size(), printedBefore);
    QCOMPARE(fixture.report->pageCount(), 2);
}

void PrintingTest::queueThatRefusesJobsSendsNothing_data() {
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rejecting jobs") << false << QStringLiteral("não está aceitando trabalhos");
    QTest::newRow("stopped") << true << QStringLiteral("está parada");
}

void PrintingTest::queueThatRefusesJobsSendsNothing() {
    QFETCH(bool, stopped);
    QFETCH(QString, expected);
    const QString name = QStringLiteral("R208_Recusa");
    QVERIFY(TestPrintServer::addQueue(name).isEmpty());
    queuesToRemove_ << name;
    const QString error = stopped ? TestPrintServer::stopQueue(name) : TestPrintServer::rejectJobs(name);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    ReportFixture fixture;
    fixture.setRows(30);
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    try {
        PrinterDevice(*fixture.report).print(onPrinter(name));
        QFAIL("no error from a queue that does not print");
    } catch (const r208::IoError& failure) {
        QVERIFY2(failure.message().contains(QStringLiteral("A impressora \"%1\" %2").arg(name, expected)),
                 qPrintable(failure.message()));
        QVERIFY2(failure.message().contains(QStringLiteral("O relatório não foi impresso")),
                 qPrintable(failure.message()));
    }
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
}

void PrintingTest::jobRefusedOnArrivalIsReported() {
    // The queue still took jobs when it was looked up, and no longer does when the job comes.
    const QString name = QStringLiteral("R208_Recusa");
    QVERIFY(TestPrintServer::addQueue(name).isEmpty());
    queuesToRemove_ << name;
    const PrintQueue queue = PrintQueue::find(name);
    queue.checkReady();
    QVERIFY(TestPrintServer::rejectJobs(name).isEmpty());
    ReportFixture fixture;
    fixture.setRows(10);
    const QString document = dir_.filePath(QStringLiteral("job.pdf"));
    PdfDevice::write(*fixture.report, document);
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    try {
        queue.submit(document, QStringLiteral("Report"), 1, QStringLiteral("A4"));
        QFAIL("a refused job was taken for printed");
    } catch (const r208::IoError& failure) {
        QVERIFY2(failure.message().startsWith(
                     QStringLiteral("O servidor de impressão recusou o relatório na impressora \"%1\": ")
                         .arg(name)),
                 qPrintable(failure.message()));
        QVERIFY2(failure.message().endsWith(QStringLiteral("O relatório não foi impresso.")),
                 qPrintable(failure.message()));
    }
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
