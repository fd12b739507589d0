#include "PdfText.h"
#include "RecordingDevice.h"
#include "ReportFixture.h"

#include "platform/core/Abort.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/DataText.h"
#include "platform/report/Image.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/TextMeasurer.h"
#include "platform/report/Viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace r208::report;

namespace {

// A fixture whose rows wrap into several lines, so line breaks matter.
void fillWithWrappingRows(ReportFixture& fixture) {
    fixture.setRows(40, 20, 3, numberedWords(25));
    fixture.report->resetPages();
}

std::vector<RecordingDevice::TextDrawn> drawOn(Report& report, int page, int dpi) {
    RecordingDevice device(QSize(dpi * 9, dpi * 12), dpi);
    QPainter painter(&device);
    PageRenderer renderer(report.document(), PageRenderer::scaleFor(dpi));
    renderer.paint(painter, report.page(page));
    painter.end();
    return device.texts();
}

QStringList wordsOf(const std::vector<PdfWord>& words) {
    QStringList result;
    for (const PdfWord& word : words) {
        result << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
    }
    return result;
}

PrintSettings toFile(PrintSettings::Destination destination, const QString& fileName) {
    PrintSettings settings;
    settings.destination = destination;
    settings.fileName = fileName;
    return settings;
}

} // namespace

class DevicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arialResolvesToAStandIn();
    void sameLinesAtScreenAndPrinterResolution();
    void samePagesAndWordsOnPdfPrinterAndScreen();
    void pdfTextPositionsMatchTheLayout();
    void pdfCarriesTitleEmbeddedSubsetsAndNoEncryption();
    void failedExportLeavesNoFileBehind();
    void printerDeviceWritesAnArchive();
    void writingLeavesTheHostsAllocatorAsItWas_data();
    void writingLeavesTheHostsAllocatorAsItWas();
    void workbookGoesThroughTheReportsWriter_data();
    void workbookGoesThroughTheReportsWriter();

private:
    QTemporaryDir dir_;
};

void DevicesTest::arialResolvesToAStandIn() {
    const ReportFont arial;
    const QString family = arial.resolvedFamily();
    QVERIFY(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(arial.toQFont(10)).family(), family);
}

void DevicesTest::sameLinesAtScreenAndPrinterResolution() {
    ReportFixture fixture;
    fillWithWrappingRows(fixture);
    const auto screen = drawOn(*fixture.report, 1, 96);
    const auto printer = drawOn(*fixture.report, 1, 1200);
    const auto runs = fixture.report->page(1).texts();
    QCOMPARE(screen.size(), runs.size());
    QCOMPARE(printer.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QCOMPARE(screen[i].text, runs[i]->text);
        QCOMPARE(printer[i].text, runs[i]->text);
        // Both start each line where the layout put it (within a pixel of the screen).
        QVERIFY(qAbs(screen[i].origin.x() / 96 - printer[i].origin.x() / 1200) < 1.0 / 96);
        QVERIFY(qAbs(screen[i].origin.y() / 96 - printer[i].origin.y() / 1200) < 1.0 / 96);
    }
}

void DevicesTest::samePagesAndWordsOnPdfPrinterAndScreen() {
    ReportFixture fixture;
    fillWithWrappingRows(fixture);
    const QString direct = dir_.filePath(QStringLiteral("direct.pdf"));
    const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
    fixture.report->setDevice(Report::Device::PdfFile);
    fixture.report->setOutputFileName(direct);
    fixture.report->printToDevices();
    fixture.report->setPrintSettings(toFile(PrintSettings::Destination::PdfFile, printed));
    fixture.report->setDevice(Report::Device::Printer);
    fixture.report->printToDevices();

    Viewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(fixture.report.get());
    fixture.report->setDevice(Report::Device::Screen);
    fixture.report->printToDevices();
    viewer.lastPage();
    QTRY_VERIFY(!viewer.isGenerating());

    const int pages = fixture.report->pageCount();
    QVERIFY(pages >= 2);
    QCOMPARE(pdfPageCount(direct), pages);
    QCOMPARE(pdfPageCount(printed), pages);
    QCOMPARE(viewer.absolutePageNo(), pages);
    const auto directWords = readPdfWords(direct);
    const auto printedWords = readPdfWords(printed);
    QCOMPARE(wordsOf(printedWords), wordsOf(directWords));
    for (std::size_t i = 0; i < directWords.size(); ++i) {
        QVERIFY(qAbs(directWords[i].box.left() - printedWords[i].box.left()) < 0.05);
        QVERIFY(qAbs(directWords[i].box.top() - printedWords[i].box.top()) < 0.05);
    }
}

void DevicesTest::pdfTextPositionsMatchTheLayout() {
    ReportFixture fixture;
    fillWithWrappingRows(fixture);
    const QString file = dir_.filePath(QStringLiteral("positions.pdf"));
    PdfDevice::write(*fixture.report, file);
    const auto words = readPdfWords(file);
    TextMeasurer measurer;
    const Document& document = fixture.report->document();
    int checked = 0;
    for (int page = 1; page <= fixture.report->pageCount(); ++page) {
        std::vector<const PdfWord*> onPage;
        for (const PdfWord& word : words) {
            if (word.page == page) {
                onPage.push_back(&word);
            }
        }
        for (const DrawCommand* run : fixture.report->page(page).texts()) {
            const QString firstWord = run->text.section(QLatin1Char(' '), 0, 0);
            measurer.setFont(run->resource, document.fonts()[run->resource]);
            const double left = toMillimetres(run->x);
            const double top = toMillimetres(run->baseline - measurer.metrics(run->resource).ascent);
            auto match = std::find_if(onPage.begin(), onPage.end(), [&](const PdfWord* word) {
                return word->text == firstWord && qAbs(word->box.top() - top) < 1.0 &&
                       qAbs(word->box.left() - left) < 1.0;
            });
            QVERIFY2(match != onPage.end(), qPrintable(run->text));
            QVERIFY2(qAbs((*match)->box.left() - left) <= 0.3, qPrintable(run->text));
            QVERIFY2(qAbs((*match)->box.top() - top) <= 0.3, qPrintable(run->text));
            ++checked;
        }
    }
    QVERIFY(checked > 60);
}

void DevicesTest::pdfCarriesTitleEmbeddedSubsetsAndNoEncryption() {
    ReportFixture fixture;
    fixture.setRows(3);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    auto* image =
        fixture.report->headerBand().add<Image>(QStringLiteral("logo"), Box::fromMillimetres(150, 0, 30, 15));
    image->setPicture(logo);
    const QString file = dir_.filePath(QStringLiteral("properties.pdf"));
    PdfDevice::write(*fixture.report, file);
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Fixture"))), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Encrypted:\\s+no"))));
    const QString fonts = toolOutput(QStringLiteral("pdffonts"), {file});
    const QStringList fontLines =
        fonts.split(QLatin1Char('\n')).mid(2).filter(QRegularExpression(QStringLiteral("\\S")));
    QVERIFY(!fontLines.isEmpty());
    for (const QString& line : fontLines) {
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+yes"))),
                 qPrintable(fonts));
    }
    // Embedded as a subset: the whole file is far smaller than the one font file it uses.
    const QFileInfo fontFile(
        QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    if (fontFile.exists()) {
        QVERIFY(QFileInfo(file).size() < fontFile.size() / 4);
    }
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().contains("/FlateDecode"));
}

void DevicesTest::failedExportLeavesNoFileBehind() {
    ReportFixture fixture;
    fixture.setRows(80);
    auto* name = static_cast<DataText*>(fixture.report->findElement(QStringLiteral("name")));
    name->setFormatter([](const r208::db::Value& value) {
        if (value.asText() == QStringLiteral("Nome 60")) {
            throw r208::Error(QStringLiteral("falha de teste"));
        }
        return value.asText();
    });
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Report.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    QVERIFY_THROWS_EXCEPTION(r208::Error, PdfDevice::write(*fixture.report, file));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old report"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    fixture.report->resetPages();
    QVERIFY_THROWS_EXCEPTION(
        r208::Error, PrinterDevice(*fixture.report).print(toFile(PrintSettings::Destination::PdfFile, file)));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    QVERIFY_THROWS_EXCEPTION(
        r208::IoError,
        PdfDevice::write(*fixture.report, folder.filePath(QStringLiteral("no/such/dir/x.pdf"))));
}

void DevicesTest::printerDeviceWritesAnArchive() {
    ReportFixture fixture;
    fixture.setRows(30);
    const QString file = dir_.filePath(QStringLiteral("printed.raf"));
    PrinterDevice(*fixture.report).print(toFile(PrintSettings::Destination::ArchiveFile, file));
    QVERIFY(QFileInfo(file).size() > 0);
}

// The module lives in its host's process: writing a file leaves the C allocator tuned as the
// host tuned it. The host here serves blocks up to 8 MB from the heap; after the write, a block
// of 1 MB must still come from the heap, not from a mapping of its own.
void DevicesTest::writingLeavesTheHostsAllocatorAsItWas_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("PDF") << "pdf";
    QTest::newRow("archive") << "archive";
    QTest::newRow("printed to a PDF file") << "printer";
}

void DevicesTest::writingLeavesTheHostsAllocatorAsItWas() {
    // Under AddressSanitizer its own allocator serves malloc: mallopt does nothing there (it
    // returns 0) and mallinfo2 reports an arena nobody uses, so there is nothing to inspect.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    QFETCH(QString, output);
    constexpr int hostsMappingThreshold = 8 * 1024 * 1024;
    QCOMPARE(mallopt(M_MMAP_THRESHOLD, hostsMappingThreshold), 1);
    ReportFixture fixture;
    fixture.setRows(30);
    const QString file = dir_.filePath(QStringLiteral("allocator.") + output);
    if (output == QLatin1String("pdf")) {
        PdfDevice::write(*fixture.report, file);
    } else if (output == QLatin1String("archive")) {
        ArchiveWriter::write(*fixture.report, file);
    } else {
        PrinterDevice(*fixture.report).print(toFile(PrintSettings::Destination::PdfFile, file));
    }
    QVERIFY(QFileInfo(file).size() > 0);
    const size_t mappedBefore = mallinfo2().hblks;
    auto* block = static_cast<volatile char*>(std::malloc(1024 * 1024));
    QVERIFY(block != nullptr);
    block[0] = 1;
    const size_t mappedAfter = mallinfo2().hblks;
    std::free(const_cast<char*>(block));
    QCOMPARE(mappedAfter, mappedBefore);
#elif defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator stands in for the GNU C library's");
#else
    QSKIP("only the GNU C library's allocator is inspected");
#endif
}

namespace {

enum class WorkbookWriterKind { Completes, FailsMidway, CancelledMidway, None };

QByteArray contentsOf(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Points the system's temporary folder at a folder of the test's while it lives.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const QString& folder)
        : previous_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderOverride() { qputenv("TMPDIR", previous_); }
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
    QByteArray previous_;
};

} // namespace

void DevicesTest::workbookGoesThroughTheReportsWriter_data() {
    QTest::addColumn<WorkbookWriterKind>("writer");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("failure"); // the message expected, empty when it succeeds
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("written") << WorkbookWriterKind::Completes << QStringLiteral("book.xlsx") << QString()
                             << QByteArray("rows 1 to 30");
    QTest::newRow("writer fails") << WorkbookWriterKind::FailsMidway << QStringLiteral("book.xlsx")
                                  << QStringLiteral("disk full") << QByteArray("earlier workbook");
    QTest::newRow("cancelled") << WorkbookWriterKind::CancelledMidway << QStringLiteral("book.xlsx")
                               << QStringLiteral("abort") << QByteArray("earlier workbook");
    QTest::newRow("report without a writer")
        << WorkbookWriterKind::None << QStringLiteral("book.xlsx")
        << QStringLiteral("Este relatório não pode ser gravado como planilha")
        << QByteArray("earlier workbook");
    QTest::newRow("no file named") << WorkbookWriterKind::Completes << QString()
                                   << QStringLiteral("Nenhum arquivo de planilha foi indicado")
                                   << QByteArray("earlier workbook");
    QTest::newRow("folder missing") << WorkbookWriterKind::Completes << QStringLiteral("missing/book.xlsx")
                                    << QStringLiteral("missing/book.xlsx") << QByteArray("earlier workbook");
}

void DevicesTest::workbookGoesThroughTheReportsWriter() {
    QFETCH(WorkbookWriterKind, writer);
    QFETCH(QString, fileName);
    QFETCH(QString, failure);
    QFETCH(QByteArray, contents);
    QTemporaryDir folder;
    QTemporaryDir temporaryFolder;
    const TemporaryFolderOverride temporaries(temporaryFolder.path());
    const QString earlier = folder.filePath(QStringLiteral("book.xlsx"));
    {
        QFile old(earlier);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier workbook");
    }
    const QString target = fileName.isEmpty() ? QString() : folder.filePath(fileName);
    ReportFixture fixture;
    fixture.setRows(30);
    QStringList calls;
    fixture.report->setProgressHandler([](Report::Stage, int page, int) {
        if (page == 2) {
            throw r208::Abort(); // the user cancelled on the writer's second step
        }
    });
    if (writer != WorkbookWriterKind::None) {
        fixture.report->setWorkbookWriter([&](const QString& temporaryName, const QString& shownName) {
            calls << shownName;
            QVERIFY(temporaryName != shownName);
            // Built beside the target, readable by its owner only, never in the temporary folder.
            QCOMPARE(QFileInfo(temporaryName).absolutePath(), QFileInfo(shownName).absolutePath());
            QCOMPARE(QFile::permissions(temporaryName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            QFile file(temporaryName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("rows 1 to 15");
            file.flush();
            if (writer == WorkbookWriterKind::FailsMidway) {
                throw r208::IoError(QStringLiteral("disk full"));
            }
            fixture.report->reportProgress(Report::Stage::Writing, 1, 2);
            if (writer == WorkbookWriterKind::CancelledMidway) {
                fixture.report->reportProgress(Report::Stage::Writing, 2, 2);
            }
            file.seek(0);
            file.write("rows 1 to 30");
        });
    }
    QString message;
    try {
        PrinterDevice(*fixture.report).print(toFile(PrintSettings::Destination::WorkbookFile, target));
    } catch (const r208::Abort&) {
        message = QStringLiteral("abort");
    } catch (const r208::Error& error) {
        message = error.message();
    }
    QVERIFY2(failure.isEmpty() ? message.isEmpty() : message.contains(failure), qPrintable(message));
    QCOMPARE(contentsOf(earlier), contents);
    // Nothing else is left behind, beside the target or in the temporary folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("book.xlsx")});
    QCOMPARE(QDir(temporaryFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A folder that is not there stops the write before the writer starts.
    if (writer != WorkbookWriterKind::None && !target.isEmpty() && QFileInfo(target).absoluteDir().exists()) {
        QCOMPARE(calls, QStringList{target});
    }
}

QTEST_MAIN(DevicesTest)
#include "tst_devices.moc"
