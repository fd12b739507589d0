#include "PdfText.h"
#include "ReportFixture.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Print_Form7.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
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
    void cleanup();
    void proposesTheDocumentsFolder();
    void printFormPrintsWhereTheDialogSays();
    void cancellingPrintsNothing_data();
    void cancellingPrintsNothing();
};

void PrintDialogTest::cleanup() {
    PrintDialog::setHandler({});
}

void PrintDialogTest::proposesTheDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(PrintDialog::defaultPdfFileName(), QDir(documents).filePath(QStringLiteral("Report.pdf")));
    QCOMPARE(PrintDialog::defaultArchiveFileName(),
             QDir(documents).filePath(QStringLiteral("ReportArchive.raf")));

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

QTEST_MAIN(PrintDialogTest)
#include "tst_printdialog.moc"
