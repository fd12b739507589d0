#include "PdfText.h"
#include "ReportFixture.h"
#include "support/ScreenshotPath.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Print_Form7.h"
#include "platform/ui/ModalMessageCatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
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

// Runs the pdfinfo command line tool and returns what it prints. The path goes in as a separate
// argument, so spaces in it need no quoting. If the tool cannot be started the result is an empty
// string, and the caller's search for a title then fails.
QString pdfInfo(const QString& file) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// QTest finds the private slots by name through the meta-object. A slot ending in _data fills the
// table for the slot of the same name without that ending, which then runs once per row, with
// init() before and cleanup() after each run.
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
    void okChecksTheFileFirst_data();
    void okChecksTheFileFirst();
    void switchingOutputsSwitchesTheFileName_data();
    void switchingOutputsSwitchesTheFileName();
    void remembersTheLastOutputAndFolder_data();
    void remembersTheLastOutputAndFolder();
    void rememberedChoiceStaysInThisProcesssOwnFolder();
};

namespace {

// Clears the stored output and folder, so that the next proposal starts from the defaults. The
// organisation and application names must be the ones the dialog stores under, otherwise a choice
// from an earlier test would leak into this one. The temporary QSettings writes the change out
// when it is destroyed at the end of the statement.
void forgetTheLastChoice() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KORVELIN"),
              QStringLiteral("R208"))
        .clear();
}

} // namespace

// Without this, proposesTheDocumentsFolder() could see the folder chosen by another test or by an
// earlier run.
void PrintDialogTest::init() {
    forgetTheLastChoice();
}

// An empty handler brings the real dialog back. The handlers capture locals of the tests by
// reference, so none may stay installed after its test returns. A failed QCOMPARE or QVERIFY
// leaves the test function early, which is why the reset sits here and not at the end of each
// test.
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
    // The fixture's 60 rows fill three pages. The dialog is told of them, yet lastPage below stays
    // at 0 and is not set to 3.
    QCOMPARE(pageCount, 3);
    QCOMPARE(proposed.firstPage, 1);
    QCOMPARE(proposed.lastPage, 0);
    QCOMPARE(proposed.copies, 1);

    // The dialog itself offers the two file outputs with those names.
    PrintDialog dialog(PrintDialog::proposedSettings(*fixture.report), 3);
    // Looked up by type alone, so the tests rely on the output list being the combo box that
    // findChild() meets first. Another combo box in the dialog could be picked up instead.
    auto* destination = dialog.findChild<QComboBox*>();
    // This dialog is built without a list of outputs and ends with the PDF file and then the
    // report archive. The last entry is therefore the archive and the one before it the PDF,
    // however many printers precede them.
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
    // Changes the proposal in place, as a user would by picking the PDF output and typing a name.
    // What the handler leaves in settings is what Print() must follow.
    PrintDialog::setHandler([&](PrintSettings& settings, int) {
        ++dialogs;
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = file;
        return true;
    });
    framework::TCF_Print_Form7 screen;
    // Has to exist before Print(), which reports the written file in a message box. The catcher
    // records the text and icon of that message for the checks below.
    test::ModalMessageCatcher messages;
    screen.Print(&screen, fixture.report.get());
    // One call to Print() asks once, and all three pages go into the one file.
    QCOMPARE(dialogs, 1);
    QCOMPARE(pdfPageCount(file), 3);
    // The screen says where the file went.
    QCOMPARE(
        messages.texts,
        QStringList{QStringLiteral("Relatório gravado no arquivo %1").arg(QDir::toNativeSeparators(file))});
    QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    // pdfinfo pads its labels with spaces to line up the values, hence the \s+ between label and
    // title.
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
    // The report already points to a file in the watched folder. If a cancelled dialog still led
    // to printing with the report's own settings, never.pdf would appear there and the last check
    // would fail.
    PrintSettings toFile;
    toFile.destination = PrintSettings::Destination::PdfFile;
    toFile.fileName = dir.filePath(QStringLiteral("never.pdf"));
    fixture.report->setPrintSettings(toFile);
    framework::TCF_Print_Form7 screen;
    bool shown = false;
    if (realDialog) {
        // Print() does not return while the modal dialog is open, so the click on Cancel has to be
        // queued beforehand. The timer fires once an event loop runs, which is the dialog's own,
        // and the captured locals are still alive because this function is waiting in Print().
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
    // Proves for the real dialog that it did open and was rejected. Without this check the empty
    // folder could also mean that no dialog was ever reached.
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
        // An empty writer is enough: having one set is what adds the workbook to the outputs, and
        // ask() only returns the choice without writing the file.
        fixture.report->setWorkbookWriter([](const QString&, const QString&) {});
    }
    QStringList outputs;
    bool pageChoicesEnabled = false;                  // any of the page range's and copies' boxes
    test::ModalMessageCatcher replaceTheProposedFile; // when an earlier run left it
    // Everything read from the dialog is copied into locals here, while ask() is still waiting. If
    // no print dialog is active, outputs stays empty and the comparison of the list fails further
    // down.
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
        // The expected path for the report without a writer: the dialog is cancelled, so ask()
        // returns no settings.
        if (workbook < 0) {
            dialog->reject();
            return;
        }
        // The page range and copies boxes are looked at only after this switch, since their state
        // depends on the output chosen.
        destination->setCurrentIndex(workbook);
        const QString shot = screenshotPath(QStringLiteral("print-dialog-workbook.png"));
        if (dialog->grab().save(shot)) {
            qInfo("screenshot: %s", qPrintable(shot));
        }
        for (QWidget* choice : dialog->findChildren<QSpinBox*>()) {
            // Collects with "or", so a single enabled spin box, or radio button in the next loop,
            // is enough to fail the check at the end.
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
    // The disabled page boxes still yield the default range and a single copy, the same values as
    // in an untouched proposal.
    QCOMPARE(chosen->firstPage, 1);
    QCOMPARE(chosen->lastPage, 0);
    QCOMPARE(chosen->copies, 1);
    QVERIFY(!pageChoicesEnabled); // a workbook has no pages
}

void PrintDialogTest::okChecksTheFileFirst_data() {
    QTest::addColumn<QString>("name"); // in a fresh folder; "existing" and "plain" are files there
    QTest::addColumn<int>("output");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("message"); // %1: the file, %2: its folder; empty: none
    QTest::addColumn<bool>("accepted");
    // The enum goes through the table as an int, which QTest can store without further
    // registration. The test casts it back.
    const int pdf = int(PrintSettings::Destination::PdfFile);
    const int workbook = int(PrintSettings::Destination::WorkbookFile);
    const QString replace = QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?");
    QTest::newRow("a new file") << "novo.pdf" << pdf << true << QString() << true;
    QTest::newRow("an existing PDF, Sim") << "existing" << pdf << true << replace << true;
    QTest::newRow("an existing PDF, Não") << "existing" << pdf << false << replace << false;
    QTest::newRow("an existing workbook, Não") << "existing" << workbook << false << replace << false;
    QTest::newRow("a folder that does not exist")
        << "falta/novo.pdf" << pdf << true
        << QStringLiteral("Não é possível gravar o arquivo \"%1\" na pasta \"%2\": a pasta não existe")
        << false;
    // The expected text stops after the colon, because a reason follows that the row does not fix.
    // The test compares only the beginning of the message for this purpose.
    QTest::newRow("a plain file as the folder")
        << "plain/novo.pdf" << pdf << true
        << QStringLiteral("Não é possível gravar o arquivo \"%1\" na pasta \"%2\": ") << false;
    // The name "." resolves to the temporary folder itself, which exists but cannot be opened as a
    // file.
    QTest::newRow("a folder as the file")
        << "." << pdf << true << QStringLiteral("Não foi possível criar o arquivo") << false;
    QTest::newRow("no name") << "" << pdf << true << QStringLiteral("Informe o nome do arquivo.") << false;
}

// OK on a file output: nothing goes on into a folder that cannot be written, nor over a file
// the user did not agree to replace; the dialog stays open on the name.
void PrintDialogTest::okChecksTheFileFirst() {
    QFETCH(QString, name);
    QFETCH(int, output);
    QFETCH(bool, answerYes);
    QFETCH(QString, message);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    // Both files hold "old". The first is the target to be replaced; the second is used as if it
    // were a folder, in "plain/novo.pdf".
    for (const char* file : {"existing", "plain"}) {
        QFile made(dir.filePath(QLatin1String(file)));
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write("old");
    }
    const QString file = name.isEmpty() ? QString() : dir.filePath(name);
    PrintSettings settings;
    settings.destination = static_cast<PrintSettings::Destination>(output);
    settings.fileName = file;
    PrintDialog dialog(settings, 3,
                       {PrintSettings::Destination::PdfFile, PrintSettings::Destination::ArchiveFile,
                        PrintSettings::Destination::WorkbookFile});
    dialog.show();
    // The dialog must really be on screen before OK, since the test later tells "still open" from
    // "closed" by isVisible().
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (file.isEmpty()) {
        dialog.findChild<QLineEdit*>()->clear(); // the user emptied the proposal
    }
    QCOMPARE(dialog.settings().fileName, file);
    // Created only now, just before accept(), so it records nothing but the messages that OK
    // brings up. answerYes decides how the replace question is answered.
    test::ModalMessageCatcher messages;
    messages.answerYes = answerYes;
    dialog.accept();
    if (message.isEmpty()) {
        QCOMPARE(messages.texts, QStringList());
    } else {
        QCOMPARE(messages.texts.size(), 1);
        // For "falta/novo.pdf", %1 becomes the full path of the file and %2 that of the folder
        // "falta". replace() leaves a text without markers as it is, where arg() would warn about
        // a missing marker.
        const QString expected =
            QString(message)
                .replace(QStringLiteral("%1"), QDir::toNativeSeparators(file))
                .replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        QVERIFY2(messages.texts.first().startsWith(expected), qPrintable(messages.texts.first()));
    }
    // A dialog that was never closed also has a result other than Accepted, so the result alone
    // cannot show that it stayed open. Visibility is checked as well.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // Nothing was written by asking.
    QFile existing(dir.filePath(QStringLiteral("existing")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // Holds even in the row answered with Sim: agreeing to replace the file does not yet empty or
    // delete it.
    QCOMPARE(existing.readAll(), QByteArray("old"));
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
    // Takes the enum values and casts them to int for the table, so the rows below stay readable.
    const auto row = [](const char* name, Destination from, const QString& typed, Destination to,
                        const QString& expected) {
        QTest::newRow(name) << int(from) << typed << int(to) << expected;
    };
    // A name that is still the proposal is exchanged whole for the proposal of the new output, as
    // when Report.pdf becomes Relatorio.xlsx. Swapping only the suffix would give Report.xlsx.
    row("proposed PDF to workbook", Destination::PdfFile, pdf, Destination::WorkbookFile, workbook);
    row("proposed archive to workbook", Destination::ArchiveFile, archive, Destination::WorkbookFile,
        workbook);
    row("proposed workbook to PDF", Destination::WorkbookFile, workbook, Destination::PdfFile, pdf);
    row("proposed workbook to archive", Destination::WorkbookFile, workbook, Destination::ArchiveFile,
        archive);
    row("emptied to workbook", Destination::PdfFile, QString(), Destination::WorkbookFile, workbook);
    // A name the user typed keeps its folder and base name, and only the suffix of the output
    // being left is exchanged: abates.pdf becomes abates.xlsx. These paths need not exist, because
    // this test never presses OK.
    row("own PDF to workbook", Destination::PdfFile, QStringLiteral("/srv/audit/abates.pdf"),
        Destination::WorkbookFile, QStringLiteral("/srv/audit/abates.xlsx"));
    // The old suffix is recognised in any case, and the new one is written in small letters. The
    // space and the year in the name stay.
    row("own workbook to PDF, suffix in capitals", Destination::WorkbookFile,
        QStringLiteral("/srv/audit/Abates 2024.XLSX"), Destination::PdfFile,
        QStringLiteral("/srv/audit/Abates 2024.pdf"));
    row("own archive to workbook", Destination::ArchiveFile, QStringLiteral("/srv/audit/abates.raf"),
        Destination::WorkbookFile, QStringLiteral("/srv/audit/abates.xlsx"));
    row("own PDF to archive", Destination::PdfFile, QStringLiteral("/srv/audit/abates.pdf"),
        Destination::ArchiveFile, QStringLiteral("/srv/audit/abates.raf"));
    // .dat is not the suffix of the PDF output being left, so the name is taken as intended and
    // kept whole.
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
    // The starting output matters, because its suffix is the one to be exchanged. A dialog opened
    // on another output would make the row test something else.
    QCOMPARE(dialog.settings().destination, PrintSettings::Destination(from));
    dialog.findChild<QLineEdit*>()->setText(typed);
    auto* destination = dialog.findChild<QComboBox*>();
    const auto position =
        std::find(outputs.begin(), outputs.end(), PrintSettings::Destination(to)) - outputs.begin();
    // The outputs passed in are the last entries of the list, in the same order. For the workbook,
    // position is 2 and the index count - 3 + 2, the last entry; for the archive it is count - 3 +
    // 1, the last but one.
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
    // Held by pointer so that the folder can be deleted from disk in the middle of the test. Its
    // path is copied first, as it is needed after that.
    auto folder = std::make_unique<QTemporaryDir>();
    const QString chosenFolder = folder->path();
    ReportFixture fixture;
    fixture.setRows(10);
    fixture.report->setWorkbookWriter([](const QString&, const QString&) {});
    const auto output = PrintSettings::Destination(chosen);
    // A name unlike any of the default ones. It must not come back in the next proposal, which
    // shows that the folder is remembered but not the file name.
    const QString fileName = QDir(chosenFolder).filePath(QStringLiteral("escolhido"));
    if (realDialog) {
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            auto* destination = dialog->findChild<QComboBox*>();
            // This report has a writer, so its list ends with PDF, archive, workbook: the archive
            // is second from the end and the workbook last. The rows that use the real dialog
            // choose one of these two.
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
        // Destroying the QTemporaryDir removes the folder, so the remembered path now leads
        // nowhere and the proposal must fall back to the documents folder.
        folder.reset();
    }

    // A second report, so that whatever the proposal remembers must come from the stored choice
    // and not from settings kept on the first report.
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
    // Selects the first file output, the PDF. With a writer the index is count - 3, without one
    // count - 2. The name must change to Report.pdf but stay in the proposed folder, not return to
    // the documents folder.
    destination->setCurrentIndex(destination->count() - int(PrintDialog::fileOutputs(*next.report).size()));
    QCOMPARE(dialog.settings().fileName, QDir(expectedFolder).filePath(QStringLiteral("Report.pdf")));
}

void PrintDialogTest::rememberedChoiceStaysInThisProcesssOwnFolder() {
    // Tests keep the module's user settings in a folder of the test process, never in the
    // user's own (tests/support/TestEnvironment.cpp).
    const QString ownFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Both checks come before ask() stores a choice. An unset variable, or one pointing outside
    // the temporary folder, ends the test here.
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
    // On Unix, QSettings keeps native user settings under XDG_CONFIG_HOME, in a folder named after
    // the organisation and a .conf file named after the application. That file is in INI format,
    // so it can be opened by its path below.
    const QString file = QDir(ownFolder).filePath(QStringLiteral("KORVELIN/R208.conf"));
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QSettings stored(file, QSettings::IniFormat);
    // The output is stored as the name of the enum value, not its number, and the folder without
    // the file name a.pdf. Renaming either key or the value would lose choices already stored.
    QCOMPARE(stored.value(QStringLiteral("PrintDialog/Output")).toString(), QStringLiteral("PdfFile"));
    QCOMPARE(stored.value(QStringLiteral("PrintDialog/Folder")).toString(), folder.path());
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file, and the generated code needs
// that definition first.
QTEST_MAIN(PrintDialogTest)
#include "tst_printdialog.moc"
