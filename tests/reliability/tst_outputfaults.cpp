// Output that fails half-way: a full disk, a folder nobody may write to, a device that
// takes no bytes, a printer that is not there. Each ends with an error that names the
// file, and leaves no truncated file, no temporary file and no changed old file behind.

#include "FileSizeLimit.h"
#include "ReportFixture.h"
#include "ReportRows.h"
#include "TestPrintServer.h"

#include "platform/core/IoError.h"
#include "platform/core/PlatformPaths.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/report/ArchiveReader.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include "reports/sustentabilidade/SustentabilidadeWorkbook.h"
#include "session/TGlobal_Library.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace r208::report;

namespace {

enum class Output { Pdf, PrinterPdf, Archive, Workbook };

// The workbook of 120 report rows, each with a finding or two for the second sheet.
void writeWorkbook(const QString& fileName) {
    std::vector<ReportRow> rows(120);
    for (ReportRow& row : rows) {
        row.document = QStringLiteral("529.982.247-24");
        row.car = QStringLiteral("MT-5107925-1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A");
        row.producer = QStringLiteral("Produtor");
        row.property = QStringLiteral("Fazenda");
        row.vaca = 3;
        row.date = 46000;
    }
    r208::db::ClientDataSet dataSet;
    openReportRows(dataSet, rows);
    r208::sustentabilidade::SustentabilidadeWorkbook(dataSet, 46000, 46001).write(fileName);
}
enum class Fault { FullDisk, ReadOnlyFolder, FolderIsAFile, FullDevice };

void writeWith(Output output, Report& report, const QString& fileName) {
    switch (output) {
    case Output::Pdf:
        PdfDevice::write(report, fileName);
        break;
    case Output::PrinterPdf: {
        PrintSettings settings;
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = fileName;
        PrinterDevice(report).print(settings);
        break;
    }
    case Output::Archive:
        ArchiveWriter::write(report, fileName);
        break;
    case Output::Workbook:
        writeWorkbook(fileName);
        break;
    }
}

QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool isCharacterDevice(const QString& fileName) {
    struct stat info {};
    return stat(QFile::encodeName(fileName).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace

class OutputFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedOutputLeavesNothingBehind_data();
    void failedOutputLeavesNothingBehind();
    void missingPrinterSaysSoAndKeepsTheReport();
    void fullDiskWhileLoggingKeepsEarlierEntriesWhole();
    void archiveWithAForgedLengthIsRefused();
    void workbookOnADiskThatFillsUpFails_data();
    void workbookOnADiskThatFillsUpFails();
};

void OutputFaultsTest::failedOutputLeavesNothingBehind_data() {
    QTest::addColumn<Output>("output");
    QTest::addColumn<Fault>("fault");
    const std::pair<const char*, Output> outputs[] = {{"pdf", Output::Pdf},
                                                      {"printer to pdf", Output::PrinterPdf},
                                                      {"archive", Output::Archive},
                                                      {"workbook", Output::Workbook}};
    const std::pair<const char*, Fault> faults[] = {{"full disk", Fault::FullDisk},
                                                    {"read-only folder", Fault::ReadOnlyFolder},
                                                    {"folder is a file", Fault::FolderIsAFile},
                                                    {"full device", Fault::FullDevice}};
    for (const auto& [outputName, output] : outputs) {
        for (const auto& [faultName, fault] : faults) {
            QTest::addRow("%s, %s", outputName, faultName) << output << fault;
        }
    }
}

void OutputFaultsTest::failedOutputLeavesNothingBehind() {
    QFETCH(Output, output);
    QFETCH(Fault, fault);
    ReportFixture fixture;
    fixture.setRows(120);
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("Relatório.pdf"));
    const QByteArray oldReport("old report");

    std::unique_ptr<FileSizeLimit> fullDisk;
    switch (fault) {
    case Fault::FullDisk: {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(oldReport);
        fullDisk = std::make_unique<FileSizeLimit>(1024);
        break;
    }
    case Fault::ReadOnlyFolder:
        // Not even the superuser creates a file here.
        target = QStringLiteral("/proc/r208-fault-test.pdf");
        break;
    case Fault::FolderIsAFile: {
        QFile plain(folder.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        target = folder.filePath(QStringLiteral("plain/Relatório.pdf"));
        break;
    }
    case Fault::FullDevice:
        // A private twin of /dev/full: every write to it fails with "no space left".
        target = folder.filePath(QStringLiteral("full"));
        if (mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            QSKIP("creating a device node needs the superuser");
        }
        break;
    }

    bool raised = false;
    try {
        writeWith(output, *fixture.report, target);
    } catch (const r208::IoError& error) {
        raised = true;
        QVERIFY2(error.message().contains(QFileInfo(target).fileName()), qPrintable(error.message()));
        if (fault == Fault::FullDisk || fault == Fault::FullDevice) {
            // Said in Portuguese, never Qt's "Unknown error" after a short write.
            QVERIFY2(error.message().contains(QStringLiteral("espaço")), qPrintable(error.message()));
        }
    }
    fullDisk.reset();
    QVERIFY2(raised, qPrintable(QStringLiteral("the output reported success; %1 holds %2 bytes, a %3")
                                    .arg(target)
                                    .arg(QFileInfo(target).size())
                                    .arg(isCharacterDevice(target) ? QStringLiteral("device")
                                                                   : QStringLiteral("file"))));

    QStringList expected;
    switch (fault) {
    case Fault::FullDisk:
        QCOMPARE(contents(target), oldReport);
        expected = QStringList{QFileInfo(target).fileName()};
        break;
    case Fault::ReadOnlyFolder:
        QVERIFY(!QFileInfo::exists(target));
        break;
    case Fault::FolderIsAFile:
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("plain"))).size(), 0);
        expected = QStringList{QStringLiteral("plain")};
        break;
    case Fault::FullDevice:
        QVERIFY2(isCharacterDevice(target), "the device was replaced by a file");
        expected = QStringList{QStringLiteral("full")};
        break;
    }
    if (!expected.isEmpty() || fault != Fault::ReadOnlyFolder) {
        QCOMPARE(QDir(folder.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 expected);
    }
    // The report is whole: it still gives its pages to the next device.
    QVERIFY(fixture.report->pageCount() > 1);
    const QString again = folder.filePath(QStringLiteral("again.pdf"));
    PdfDevice::write(*fixture.report, again);
    QVERIFY(contents(again).startsWith("%PDF-"));
}

void OutputFaultsTest::missingPrinterSaysSoAndKeepsTheReport() {
    // On the tests' own print server: a printer that is not there gets nothing, and neither
    // does the default queue in its place.
    const QString reason = TestPrintServer::unavailableReason();
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    ReportFixture fixture;
    fixture.setRows(30);
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = QStringLiteral("Impressora que não existe");
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    QVERIFY_THROWS_EXCEPTION(r208::IoError, PrinterDevice(*fixture.report).print(settings));
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
    QCOMPARE(fixture.report->pageCount(), 2);
}

void OutputFaultsTest::fullDiskWhileLoggingKeepsEarlierEntriesWhole() {
    QTemporaryDir host;
    r208::PlatformPaths::overrideHostExecutableFolder(host.path());
    r208::session::TGlobal_Library library;
    library.SaveLog(QStringLiteral("INICIO"), QStringLiteral("Falha_"));
    const QString logFolder = host.filePath(QStringLiteral("LogPDV"));
    const QStringList logs = QDir(logFolder).entryList(QDir::Files);
    QCOMPARE(logs.size(), 1);
    const QString log = QDir(logFolder).filePath(logs.first());
    const QByteArray before = contents(log);
    {
        FileSizeLimit fullDisk(before.size() + 10);
        try {
            library.SaveLog(QStringLiteral("uma linha longa demais para o disco"), QStringLiteral("Falha_"));
            QFAIL("a log entry the disk had no room for was reported written");
        } catch (const r208::IoError& error) {
            QVERIFY2(error.message().contains(QFileInfo(log).fileName()), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("espaço")), qPrintable(error.message()));
        }
    }
    QCOMPARE(contents(log), before);
    r208::PlatformPaths::overrideHostExecutableFolder({});
}

void OutputFaultsTest::archiveWithAForgedLengthIsRefused() {
    // A file whose checksum fits but whose compressed payload claims to unpack to 4 GB: the
    // reader says the file is damaged, without reserving the memory first (the fuzz target's
    // memory limit is what sees the difference).
    ReportFixture fixture;
    fixture.setRows(3);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("forjado.raf"));
    ArchiveWriter::write(*fixture.report, file);
    QByteArray bytes = contents(file);
    QByteArray payload = bytes.mid(ArchiveFormat::headerSize);
    payload.replace(0, 4, QByteArray("\xf1\xf1\xf1\xf1", 4));
    const QByteArray hash = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    bytes = bytes.left(ArchiveFormat::headerSize - ArchiveFormat::hashSize) + hash + payload;
    QFile forged(file);
    QVERIFY(forged.open(QIODevice::WriteOnly));
    forged.write(bytes);
    forged.close();
    try {
        ArchiveReader::read(file);
        QFAIL("a forged archive opened");
    } catch (const r208::IoError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("danificado")), qPrintable(error.message()));
    }
}

void OutputFaultsTest::workbookOnADiskThatFillsUpFails_data() {
    QTest::addColumn<double>("share");
    QTest::newRow("a tenth") << 0.1;
    QTest::newRow("half") << 0.5;
    QTest::newRow("all but a byte") << 0.0;
}

void OutputFaultsTest::workbookOnADiskThatFillsUpFails() {
    // The library keeps the sheet in a temporary file far larger than the packed workbook:
    // room for most of the workbook is not room for the sheet.
    QFETCH(double, share);
    QTemporaryDir folder;
    const QString whole = folder.filePath(QStringLiteral("inteira.xlsx"));
    writeWorkbook(whole);
    const qint64 size = QFileInfo(whole).size();
    const QString target = folder.filePath(QStringLiteral("cheia.xlsx"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    bool raised = false;
    {
        FileSizeLimit fullDisk(share > 0 ? static_cast<rlim_t>(size * share) : static_cast<rlim_t>(size - 1));
        try {
            writeWorkbook(target);
        } catch (const r208::IoError& error) {
            raised = true;
            QVERIFY2(error.message().contains(QStringLiteral("cheia.xlsx")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("espaço")), qPrintable(error.message()));
        }
    }
    QVERIFY2(raised, "the workbook was reported written");
    QCOMPARE(contents(target), QByteArray("old workbook"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("cheia.xlsx"), QStringLiteral("inteira.xlsx")}));
}

QTEST_MAIN(OutputFaultsTest)
#include "tst_outputfaults.moc"
