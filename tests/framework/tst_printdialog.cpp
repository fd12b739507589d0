#include "PdfText.h"
#include "ReportFixture.h"
#include "support/ScreenshotPath.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Print_Form7.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace r208;
using framework::PrintDialog;
using report::PrintSettings;

namespace {

QString pdfInfo(const QString& file) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class PrintDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void proposesTheDocumentsFolder();
    void printFormPrintsWhereTheDialogSays();
    void cancellingPrintsNothing_data();
    void cancellingPrintsNothing();
    void offersTheWorkbookOnlyWithAWriter_data();
    void offersTheWorkbookOnlyWithAWriter();
    void switchingOutputsSwitchesTheFileName_data();
    void switchingOutputsSwitchesTheFileName();
    void remembersTheLastOutputAndFolder_data();
    void remembersTheLastOutputAndFolder();
    void rememberedChoiceStaysInThisProcesssOwnFolder();
};

namespace {

void forgetTheLastChoice() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KORVELIN"),
              QStringLiteral("R208"))
        .clear();
}

} // namespace

void PrintDialogTest::init() {
    forgetTheLastChoice();
}

void PrintDialogTest::cleanup() {
    PrintDialog::setHandler({});
}

void PrintDialogTest::proposesTheDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(PrintDialog::defaultPdfFileName(), QDir(documents).filePath(QStringLiteral("Report.pdf")));
    QCOMPARE(PrintDialog::defaultArchiveFileName(),
             QDir(documents).filePath(QStringLiteral("ReportArchive.raf")));
    QCOMPARE(PrintDialog::defaultWorkbookFileName(),
             QDir(documents).filePath(QStringLiteral("Relatorio.xlsx")));

    ReportFixture fixture;
    fixture.setRows(60);
    PrintSettings proposed;
    int pageCount = 0;
    PrintDialog::setHandler([&](PrintSettings& settings, int pages) {
        proposed = settings;
        pageCount = pages;
        return true;
    });
    QVERIFY(PrintDialog::ask(*fixture.report).has_value());
    QCOMPARE(pageCount, 3);
    QCOMPARE(proposed.firstPage, 1);
    QCOMPARE(proposed.lastPage, 0);
    QCOMPARE(proposed.copies, 1);

    // The dialog itself offers the two file outputs with those names.
    PrintDialog dialog(PrintDialog::proposedSettings(*fixture.report), 3);
    auto* destination = dialog.findChild<QComboBox*>();
    destination->setCurrentIndex(destination->count() - 1);
    QCOMPARE(dialog.settings().destination, PrintSettings::Destination::ArchiveFile);
    QCOMPARE(dialog.settings().fileName, PrintDialog::defaultArchiveFileName());
    destination->setCurrentIndex(destination->count() - 2);
    QCOMPARE(dialog.settings().destination, PrintSettings::Destination::PdfFile);
    QCOMPARE(dialog.settings().fileName, PrintDialog::defaultPdfFileName());
}

void PrintDialogTest::printFormPrintsWhereTheDialogSays() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dialog.pdf"));
    ReportFixture fixture;
    fixture.setRows(60);
    int dialogs = 0;
    PrintDialog::setHandler([&](PrintSettings& settings, int) {
        ++dialogs;
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = file;
        return true;
    });
    framework::TCF_Print_Form7 screen;
    screen.Print(&screen, fixture.report.get());
    QCOMPARE(dialogs, 1);
    QCOMPARE(pdfPageCount(file), 3);
    QVERIFY(pdfInfo(file).contains(QRegularExpression(QStringLiteral("Title:\\s+Fixture"))));
}

void PrintDialogTest::cancellingPrintsNothing_data() {
    QTest::addColumn<bool>("realDialog");
    QTest::newRow("stand-in") << false;
    QTest::newRow("the dialog's Cancel") << true;
}

void PrintDialogTest::cancellingPrintsNothing() {
    QFETCH(bool, realDialog);
    QTemporaryDir dir;
    ReportFixture fixture;
    fixture.setRows(10);
    PrintSettings toFile;
    toFile.destination = PrintSettings::Destination::PdfFile;
    toFile.fileName = dir.filePath(QStringLiteral("never.pdf"));
    fixture.report->setPrintSettings(toFile);
    framework::TCF_Print_Form7 screen;
    bool shown = false;
    if (realDialog) {
        QTimer::singleShot(0, this, [&] {
            if (auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->reject();
            }
        });
    } else {
        PrintDialog::setHandler([](PrintSettings&, int) { return false; });
    }
    screen.Print(&screen, fixture.report.get());
    QCOMPARE(shown, realDialog);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void PrintDialogTest::offersTheWorkbookOnlyWithAWriter_data() {
    QTest::addColumn<bool>("writer");
    QTest::newRow("report without a workbook writer") << false;
    QTest::newRow("report with a workbook writer") << true;
}

void PrintDialogTest::offersTheWorkbookOnlyWithAWriter() {
    QFETCH(bool, writer);
    ReportFixture fixture;
    fixture.setRows(10);
    if (writer) {
        fixture.report->setWorkbookWriter([](const QString&, const QString&) {});
    }
    QStringList outputs;
    bool pageChoicesEnabled = false; // any of the page range's and copies' boxes
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        auto* destination = dialog->findChild<QComboBox*>();
        for (int index = 0; index < destination->count(); ++index) {
            outputs << destination->itemText(index);
        }
        const int workbook = outputs.indexOf(QStringLiteral("Planilha (XLSX)"));
        if (workbook < 0) {
            dialog->reject();
            return;
        }
        destination->setCurrentIndex(workbook);
        const QString shot = screenshotPath(QStringLiteral("print-dialog-workbook.png"));
        if (dialog->grab().save(shot)) {
            qInfo("screenshot: %s", qPrintable(shot));
        }
        for (QWidget* choice : dialog->findChildren<QSpinBox*>()) {
            pageChoicesEnabled = pageChoicesEnabled || choice->isEnabled();
        }
        for (QWidget* choice : dialog->findChildren<QRadioButton*>()) {
            pageChoicesEnabled = pageChoicesEnabled || choice->isEnabled();
        }
        dialog->accept();
    });
    const std::optional<PrintSettings> chosen = PrintDialog::ask(*fixture.report);
    // The printers (none here) come first, then the file outputs.
    const QStringList files = outputs.mid(outputs.indexOf(QStringLiteral("Arquivo PDF")));
    if (!writer) {
        QCOMPARE(files, (QStringList{QStringLiteral("Arquivo PDF"), QStringLiteral("Arquivo de relatório")}));
        QVERIFY(!chosen);
        return;
    }
    QCOMPARE(files, (QStringList{QStringLiteral("Arquivo PDF"), QStringLiteral("Arquivo de relatório"),
                                 QStringLiteral("Planilha (XLSX)")}));
    QVERIFY(chosen);
    QCOMPARE(chosen->destination, PrintSettings::Destination::WorkbookFile);
    QCOMPARE(chosen->fileName, PrintDialog::defaultWorkbookFileName());
    QCOMPARE(chosen->firstPage, 1);
    QCOMPARE(chosen->lastPage, 0);
    QCOMPARE(chosen->copies, 1);
    QVERIFY(!pageChoicesEnabled); // a workbook has no pages
}

void PrintDialogTest::switchingOutputsSwitchesTheFileName_data() {
    using Destination = PrintSettings::Destination;
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    const QString pdf = PrintDialog::defaultPdfFileName();
    const QString archive = PrintDialog::defaultArchiveFileName();
    const QString workbook = PrintDialog::defaultWorkbookFileName();
    const auto row = [](const char* name, Destination from, const QString& typed, Destination to,
                        const QString& expected) {
        QTest::newRow(name) << int(from) << typed << int(to) << expected;
    };
    row("proposed PDF to workbook", Destination::PdfFile, pdf, Destination::WorkbookFile, workbook);
    row("proposed archive to workbook", Destination::ArchiveFile, archive, Destination::WorkbookFile,
        workbook);
    row("proposed workbook to PDF", Destination::WorkbookFile, workbook, Destination::PdfFile, pdf);
    row("proposed workbook to archive", Destination::WorkbookFile, workbook, Destination::ArchiveFile,
        archive);
    row("emptied to workbook", Destination::PdfFile, QString(), Destination::WorkbookFile, workbook);
    row("own PDF to workbook", Destination::PdfFile, QStringLiteral("/srv/audit/abates.pdf"),
        Destination::WorkbookFile, QStringLiteral("/srv/audit/abates.xlsx"));
    row("own workbook to PDF, suffix in capitals", Destination::WorkbookFile,
        QStringLiteral("/srv/audit/Abates 2024.XLSX"), Destination::PdfFile,
        QStringLiteral("/srv/audit/Abates 2024.pdf"));
    row("own archive to workbook", Destination::ArchiveFile, QStringLiteral("/srv/audit/abates.raf"),
        Destination::WorkbookFile, QStringLiteral("/srv/audit/abates.xlsx"));
    row("own PDF to archive", Destination::PdfFile, QStringLiteral("/srv/audit/abates.pdf"),
        Destination::ArchiveFile, QStringLiteral("/srv/audit/abates.raf"));
    row("another suffix stays", Destination::PdfFile, QStringLiteral("/srv/audit/abates.dat"),
        Destination::WorkbookFile, QStringLiteral("/srv/audit/abates.dat"));
    row("no suffix stays", Destination::WorkbookFile, QStringLiteral("/srv/audit/abates"),
        Destination::PdfFile, QStringLiteral("/srv/audit/abates"));
}

void PrintDialogTest::switchingOutputsSwitchesTheFileName() {
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(int, to);
    QFETCH(QString, expected);
    const std::vector<PrintDialog::Destination> outputs{PrintSettings::Destination::PdfFile,
                                                        PrintSettings::Destination::ArchiveFile,
                                                        PrintSettings::Destination::WorkbookFile};
    PrintSettings proposed;
    proposed.destination = PrintSettings::Destination(from);
    PrintDialog dialog(proposed, 3, outputs);
    QCOMPARE(dialog.settings().destination, PrintSettings::Destination(from));
    dialog.findChild<QLineEdit*>()->setText(typed);
    auto* destination = dialog.findChild<QComboBox*>();
    const auto position =
        std::find(outputs.begin(), outputs.end(), PrintSettings::Destination(to)) - outputs.begin();
    destination->setCurrentIndex(destination->count() - int(outputs.size()) + int(position));
    QCOMPARE(dialog.settings().destination, PrintSettings::Destination(to));
    QCOMPARE(dialog.settings().fileName, expected);
}

void PrintDialogTest::remembersTheLastOutputAndFolder_data() {
    using Destination = PrintSettings::Destination;
    QTest::addColumn<bool>("realDialog"); // chosen in the dialog itself, or through its stand-in
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<bool>("nextHasWorkbook"); // the next report offers the workbook
    QTest::addColumn<int>("proposed");
    QTest::addColumn<QString>("proposedName"); // in the folder chosen, or the documents folder when removed
    QTest::newRow("PDF") << false << int(Destination::PdfFile) << false << true << int(Destination::PdfFile)
                         << "Report.pdf";
    QTest::newRow("archive, in the dialog") << true << int(Destination::ArchiveFile) << false << true
                                            << int(Destination::ArchiveFile) << "ReportArchive.raf";
    QTest::newRow("workbook") << false << int(Destination::WorkbookFile) << false << true
                              << int(Destination::WorkbookFile) << "Relatorio.xlsx";
    QTest::newRow("workbook, in the dialog") << true << int(Destination::WorkbookFile) << false << true
                                             << int(Destination::WorkbookFile) << "Relatorio.xlsx";
    // Without printers here, a report that cannot write the workbook proposes a PDF file instead.
    QTest::newRow("workbook, next report has none") << false << int(Destination::WorkbookFile) << false
                                                    << false << int(Destination::PdfFile) << "Report.pdf";
    QTest::newRow("PDF, folder removed since")
        << false << int(Destination::PdfFile) << true << true << int(Destination::PdfFile) << "Report.pdf";
}

void PrintDialogTest::remembersTheLastOutputAndFolder() {
    QFETCH(bool, realDialog);
    QFETCH(int, chosen);
    QFETCH(bool, folderRemoved);
    QFETCH(bool, nextHasWorkbook);
    QFETCH(int, proposed);
    QFETCH(QString, proposedName);
    auto folder = std::make_unique<QTemporaryDir>();
    const QString chosenFolder = folder->path();
    ReportFixture fixture;
    fixture.setRows(10);
    fixture.report->setWorkbookWriter([](const QString&, const QString&) {});
    const auto output = PrintSettings::Destination(chosen);
    const QString fileName = QDir(chosenFolder).filePath(QStringLiteral("escolhido"));
    if (realDialog) {
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            auto* destination = dialog->findChild<QComboBox*>();
            const int offset = output == PrintSettings::Destination::ArchiveFile ? 2 : 1;
            destination->setCurrentIndex(destination->count() - offset);
            dialog->findChild<QLineEdit*>()->setText(fileName);
            dialog->accept();
        });
    } else {
        PrintDialog::setHandler([&](PrintSettings& settings, int) {
            settings.destination = output;
            settings.fileName = fileName;
            return true;
        });
    }
    const std::optional<PrintSettings> first = PrintDialog::ask(*fixture.report);
    QVERIFY(first);
    QCOMPARE(first->destination, output);
    PrintDialog::setHandler({});
    if (folderRemoved) {
        folder.reset();
    }

    ReportFixture next;
    next.setRows(10);
    if (nextHasWorkbook) {
        next.report->setWorkbookWriter([](const QString&, const QString&) {});
    }
    const PrintSettings proposal = PrintDialog::proposedSettings(*next.report);
    QCOMPARE(proposal.destination, PrintSettings::Destination(proposed));
    const QString expectedFolder =
        folderRemoved ? QFileInfo(PrintDialog::defaultPdfFileName()).absolutePath() : chosenFolder;
    QCOMPARE(proposal.fileName, QDir(expectedFolder).filePath(proposedName));
    // The dialog opens on it, and switching outputs stays in that folder.
    PrintDialog dialog(proposal, 1, PrintDialog::fileOutputs(*next.report));
    QCOMPARE(dialog.settings().destination, proposal.destination);
    QCOMPARE(dialog.settings().fileName, proposal.fileName);
    auto* destination = dialog.findChild<QComboBox*>();
    destination->setCurrentIndex(destination->count() - int(PrintDialog::fileOutputs(*next.report).size()));
    QCOMPARE(dialog.settings().fileName, QDir(expectedFolder).filePath(QStringLiteral("Report.pdf")));
}

void PrintDialogTest::rememberedChoiceStaysInThisProcesssOwnFolder() {
    // Tests keep the module's user settings in a folder of the test process, never in the
    // user's own (tests/support/TestEnvironment.cpp).
    const QString ownFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!ownFolder.isEmpty());
    QVERIFY2(ownFolder.startsWith(QDir::tempPath()), qPrintable(ownFolder));
    QTemporaryDir folder;
    ReportFixture fixture;
    fixture.setRows(10);
    PrintDialog::setHandler([&](PrintSettings& settings, int) {
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = folder.filePath(QStringLiteral("a.pdf"));
        return true;
    });
    QVERIFY(PrintDialog::ask(*fixture.report));
    const QString file = QDir(ownFolder).filePath(QStringLiteral("KORVELIN/R208.conf"));
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("PrintDialog/Output")).toString(), QStringLiteral("PdfFile"));
    QCOMPARE(stored.value(QStringLiteral("PrintDialog/Folder")).toString(), folder.path());
}

QTEST_MAIN(PrintDialogTest)
#include "tst_printdialog.moc"
