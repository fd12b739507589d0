// The report screen printing on a printer, through the tests' own print server: Imprime and
// the preview's print button send one job, titled "Report", to the queue the print dialog
// proposes (the system's default) or to the one chosen, with the pages and copies asked for,
// and the queue gets the pages and words r208 --pdf writes. A queue removed after the dialog
// listed it is an error that sends nothing, and the report stays in the preview.
#include "ModuleSession.h"
#include "PdfText.h"
#include "SustentabilidadeFixture.h"
#include "TestPrintServer.h"
#include "support/ScreenshotPath.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/DateTimeValue.h"
#include "platform/report/Viewer.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace r208;
using r208::report::PrintSettings;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

// Prints the report from Imprime and from the preview, then compares what the print server
// received with the dialog's answer and with the PDF of the command. A case shows the screen,
// calls print with a callback that answers for the dialog, and checks the jobs and messages
// afterwards; the last case works the real dialog instead. Jobs pile up on the server from case to
// case, so they are compared with a count or list taken beforehand. The fixture, the temporary
// folder and the command's PDF are shared, while the session and the stored user settings start
// afresh for each case.
double fixedClock() {
    return DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
}

// Puts the page in front of each word, so "Pecuarista" on page 1 becomes "1:Pecuarista". Comparing
// two such lists catches a changed word, a changed order and a word that moved to another page.
QStringList wordsOf(const std::vector<PdfWord>& words) {
    QStringList result;
    for (const PdfWord& word : words) {
        result << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
    }
    return result;
}

// While the preview is up: prints once with the print dialog's stand-in answering as choose
// says, notes whether the preview still shows its report afterwards, then closes it.
struct PreviewPrinter {
    // Takes over the dialog's answer for both routes, so it also serves a print from Imprime,
    // where no preview appears and the timer finds nothing to do.
    explicit PreviewPrinter(std::function<bool(PrintSettings&)> choose) {
        framework::PrintDialog::setHandler([this, choose](PrintSettings& settings, int) {
            ++dialogs;
            // Copied before choose runs, because choose edits the settings in place and the cases
            // want what the screen proposed.
            proposed = settings;
            return choose(settings);
        });
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget());
            // The click below can run a nested event loop, for a message box for example, and
            // QTRY_VERIFY processes events too. The timer would then fire again in the middle of a
            // print and start a second one, so ticks are ignored while printing is set.
            if (!window || !window->isVisible() || printing) {
                return;
            }
            printing = true;
            // The window is the context object, so the connection ends when the preview is
            // destroyed.
            QObject::connect(window->ppViewer1, &report::Viewer::statusChanged, window,
                             [this](const QString& status) {
                                 statuses << status;
                                 if (onStatus) {
                                     onStatus(status);
                                 }
                             });
            QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
            // A message box of a failed print is modal over the preview; once answered the
            // preview is still there, on its report.
            QTRY_VERIFY(QApplication::activeModalWidget() == window);
            // The viewer's report and status are read here, before close(), as they belong to the
            // open preview.
            stillShowing = window->isVisible() && window->ppViewer1->report() != nullptr &&
                           window->ppViewer1->report()->pageCount() > 0;
            lastStatus = window->ppViewer1->status();
            // Counted after the print and any message box are over, so a case that waits for this
            // number also waits for the results above.
            ++previews;
            // Closed before printing is cleared, so the next tick finds no visible preview to
            // print from again.
            window->close();
            printing = false;
        });
        timer.start();
    }
    // The handler is static and captures this, so it must not outlive the object.
    ~PreviewPrinter() { framework::PrintDialog::setHandler({}); }
    // A copy would leave the handler and the timer's lambda pointing at the first object.
    PreviewPrinter(const PreviewPrinter&) = delete;
    PreviewPrinter& operator=(const PreviewPrinter&) = delete;

    QTimer timer;
    bool printing = false;
    bool stillShowing = false;
    int dialogs = 0;
    int previews = 0;
    PrintSettings proposed;
    std::function<void(const QString&)> onStatus; // each status line while printing
    QStringList statuses;
    QString lastStatus; // once the print returned
};

} // namespace

class TestScreenPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dialogProposesTheDefaultQueue();
    void printSendsOneJobWithTheReportsPages_data();
    void printSendsOneJobWithTheReportsPages();
    void queueRemovedAfterTheDialogSendsNothing_data();
    void queueRemovedAfterTheDialogSendsNothing();
    void printerChosenLastIsProposedAgain();
    void jobRefusedWhilePrintingClaimsNothing();
    void otherQueueChosenInTheDialogPrintsThere();

private:
    void showScreenForAllCompanies();
    // Prints from the preview or from Imprime; onStatus sees each status line of the preview
    // meanwhile, lastStatus gets the one it shows once the print returned.
    PrintSettings print(bool fromPreview, std::function<bool(PrintSettings&)> choose,
                        bool* stillShowing = nullptr, std::function<void(const QString&)> onStatus = {},
                        QString* lastStatus = nullptr);
    // Returns an empty string if the connection file cannot be written or the command fails;
    // callers check for that.
    QString commandPdf();

    // Outlives every session made over it; cleanup resets the session and leaves this alone.
    std::unique_ptr<SustentabilidadeFixture> fixture_;
    std::unique_ptr<ModuleSession> session_;
    QPointer<TF_RSustentabilidade> screen_;
    QTemporaryDir files_;
    // Empty until the command has succeeded once, so a failed run is tried again by the next
    // caller.
    QString commandPdf_;
};

void TestScreenPrinting::initTestCase() {
    // An empty text means the server can be used. A failure in initTestCase keeps Qt Test from
    // running the cases at all.
    const QString reason = TestPrintServer::unavailableReason();
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    DateTimeValue::setClock(&fixedClock);
}

void TestScreenPrinting::init() {
    // Each case starts from a user who has never printed.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KORVELIN"),
              QStringLiteral("R208"))
        .clear();
    session_ = std::make_unique<ModuleSession>(*fixture_, 1);
}

void TestScreenPrinting::cleanup() {
    // The screen goes before the session whose database it reads.
    delete screen_.data();
    session_.reset();
    // Two cases add this queue. Removing it here also covers a case that stopped halfway, so the
    // next one can add the same name again; the returned text is ignored because in the other
    // cases there is nothing to remove.
    TestPrintServer::removeQueue(QStringLiteral("R208_Removida"));
}

// Company key 0 and days 5 to 8 have to agree with the --company, --from and --to that commandPdf
// passes. Changing one side alone would make the printed words differ from the expected ones.
void TestScreenPrinting::showScreenForAllCompanies() {
    screen_ = new TF_RSustentabilidade();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.data()));
    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    screen_->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(5));
    screen_->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(8));
}

PrintSettings TestScreenPrinting::print(bool fromPreview, std::function<bool(PrintSettings&)> choose,
                                        bool* stillShowing, std::function<void(const QString&)> onStatus,
                                        QString* lastStatus) {
    // Lives for this one call: its constructor installs the dialog's answer and its destructor
    // removes it, also when a check below fails.
    PreviewPrinter printer(std::move(choose));
    printer.onStatus = std::move(onStatus);
    // The Qt Test macros leave with a bare return, which does not compile in a function that
    // returns PrintSettings. The lambda returns void, and after a failed check the outputs below
    // are still filled in.
    [&] {
        if (fromPreview) {
            QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
            // The preview is counted once its print is over, so this waits for the whole round and
            // not just for the window.
            QTRY_COMPARE(printer.previews, 1);
        } else {
            QTest::mouseClick(screen_->B_Imprime, Qt::LeftButton);
            QCOMPARE(printer.previews, 0);
        }
        // The dialog must be asked exactly once, whichever button was used.
        QCOMPARE(printer.dialogs, 1);
    }();
    if (stillShowing) {
        *stillShowing = printer.stillShowing;
    }
    if (lastStatus) {
        *lastStatus = printer.lastStatus;
    }
    // The settings as proposed, without the changes made by choose.
    return printer.proposed;
}

// The report for the same period as the screen's, written by the command.
QString TestScreenPrinting::commandPdf() {
    // Reused by the later data rows, which show the screen with the same period and line.
    if (!commandPdf_.isEmpty()) {
        return commandPdf_;
    }
    const QString connection = files_.filePath(QStringLiteral("fixture.txt"));
    QFile file(connection);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8()) < 0) {
        return {};
    }
    file.close();
    const QString pdf = files_.filePath(QStringLiteral("command.pdf"));
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the system's variables are copied
    // first and the password is added to them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    // Taken from the screen so that both sides report on the same line. The key comes as a
    // floating-point number, and 0.0 is written as "0".
    const QString line = QString::number(screen_->DBLookupComboBoxLinha->keyValue().asFloat());
    // R208_BINARY_DIR has to name the build folder; if it is unset the path would begin at /tools.
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  {"--connection", connection, "--company", "0", "--line", line, "--from", "05/03/2024",
                   "--to", "08/03/2024", "--pdf", pdf});
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The command's own error text goes to the test log, as the caller sees just an empty
        // path.
        qWarning("r208 --pdf failed: %s", process.readAllStandardError().constData());
        return {};
    }
    commandPdf_ = pdf;
    return pdf;
}

void TestScreenPrinting::dialogProposesTheDefaultQueue() {
    // The server lists the other queue first: the first of the list is not the default.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    QCOMPARE(printers.value(0), TestPrintServer::otherQueue());
    QCOMPARE(QPrinterInfo::defaultPrinterName(), TestPrintServer::defaultQueue());

    showScreenForAllCompanies();
    // Answering false cancels the print, so this reads the proposal without sending a job.
    const PrintSettings proposed = print(false, [](PrintSettings&) { return false; });
    QCOMPARE(proposed.destination, PrintSettings::Destination::Printer);
    QCOMPARE(proposed.printerName, TestPrintServer::defaultQueue());

    // The real dialog, built from the proposal but never shown; its widgets can be read all the
    // same.
    framework::PrintDialog dialog(proposed, 1,
                                  framework::PrintDialog::fileOutputs(screen_->report().ppRelatorio));
    // findChild returns the first match, so this relies on the destination being the first combo
    // box in the dialog.
    QCOMPARE(dialog.findChild<QComboBox*>()->currentText(), TestPrintServer::defaultQueue());
    const QString shot = screenshotPath(QStringLiteral("print-dialog-default-queue.png"));
    // grab() renders a widget that is not on screen. If the image cannot be saved, the case goes
    // on without it.
    if (dialog.grab().save(shot)) {
        qInfo("screenshot: %s", qPrintable(shot));
    }
    // Read back from the untouched dialog: accepting it as it stands would keep the proposed
    // queue.
    QCOMPARE(dialog.settings().printerName, TestPrintServer::defaultQueue());
    // A report that names no printer proposes the default one in the dialog too.
    framework::PrintDialog unnamed(PrintSettings{}, 1);
    QCOMPARE(unnamed.findChild<QComboBox*>()->currentText(), TestPrintServer::defaultQueue());
}

void TestScreenPrinting::printSendsOneJobWithTheReportsPages_data() {
    QTest::addColumn<bool>("fromPreview");
    QTest::addColumn<bool>("otherQueue");
    QTest::addColumn<int>("copies");
    // The four rows pair both routes with both queues. The copies vary from row to row, so a
    // constant number could not pass them all.
    QTest::newRow("Imprime, the proposed queue, 3 copies") << false << false << 3;
    QTest::newRow("preview, the proposed queue, 1 copy") << true << false << 1;
    QTest::newRow("preview, the other queue chosen, 2 copies") << true << true << 2;
    QTest::newRow("Imprime, the other queue chosen, 1 copy") << false << true << 1;
}

void TestScreenPrinting::printSendsOneJobWithTheReportsPages() {
    QFETCH(bool, fromPreview);
    QFETCH(bool, otherQueue);
    QFETCH(int, copies);
    showScreenForAllCompanies();
    // Both views of the server are noted: the jobs it lists and those it has printed. A second,
    // unprinted job would show up in the first one alone.
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    const std::size_t printedBefore = TestPrintServer::printedJobs().size();
    test::ModalMessageCatcher messages;
    print(fromPreview, [&](PrintSettings& settings) {
        if (otherQueue) {
            settings.printerName = TestPrintServer::otherQueue();
        }
        // The page range is set outright, so the outcome does not hang on what was proposed.
        settings.firstPage = 1;
        settings.lastPage = 1;
        settings.copies = copies;
        return true;
    });
    QCOMPARE(messages.texts, QStringList());

    // One job more on the server, and it went to the queue chosen.
    QTRY_COMPARE_WITH_TIMEOUT(TestPrintServer::printedJobs().size(), printedBefore + 1, 20000);
    // Copies must not turn into separate jobs: 3 copies still add a single one.
    QCOMPARE(TestPrintServer::serverJobs().size(), jobsBefore.size() + 1);
    // The job that has just arrived is the last in the list.
    const TestPrintServer::Job job = TestPrintServer::printedJobs().back();
    QCOMPARE(job.queue, otherQueue ? TestPrintServer::otherQueue() : TestPrintServer::defaultQueue());
    QCOMPARE(job.title, QStringLiteral("Report"));
    QCOMPARE(job.copies, copies);

    const QString command = commandPdf();
    QVERIFY(!command.isEmpty());
    // Copies belong to the job and not to its pages: with 3 copies the document still has one
    // page.
    QCOMPARE(pdfPageCount(job.document), 1);
    const auto expected = readPdfWords(command);
    const auto printed = readPdfWords(job.document);
    // Looks for a known heading, so that two empty word lists cannot pass as equal.
    QVERIFY(wordsOf(printed).contains(QStringLiteral("1:Pecuarista")));
    QCOMPARE(wordsOf(printed), wordsOf(expected));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The word lists are equal by now, as QCOMPARE would have returned otherwise, so
        // printed[i] exists for each i. Positions may differ by less than 0.05 in the unit of the
        // boxes.
        QVERIFY(qAbs(expected[i].box.left() - printed[i].box.left()) < 0.05);
        QVERIFY(qAbs(expected[i].box.top() - printed[i].box.top()) < 0.05);
    }
}

void TestScreenPrinting::queueRemovedAfterTheDialogSendsNothing_data() {
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("preview") << true;
    QTest::newRow("Imprime") << false;
}

void TestScreenPrinting::queueRemovedAfterTheDialogSendsNothing() {
    QFETCH(bool, fromPreview);
    const QString removed = QStringLiteral("R208_Removida");
    // An empty text means the queue was added.
    QVERIFY(TestPrintServer::addQueue(removed).isEmpty());
    showScreenForAllCompanies();
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    const std::size_t printedBefore = TestPrintServer::printedJobs().size();
    test::ModalMessageCatcher messages;
    // Noted in the callback and checked after the print, because the callback returns bool and the
    // bare return of QVERIFY would not compile there.
    bool listed = false;
    bool stillShowing = false;
    print(
        fromPreview,
        [&](PrintSettings& settings) {
            // Taken while the dialog is being answered, to prove that the queue was on offer and
            // that the error comes from its removal. Should the removal fail, the callback returns
            // false, the print is cancelled and the wait for a message fails.
            listed = QPrinterInfo::availablePrinterNames().contains(removed);
            settings.printerName = removed;
            // Gone between the dialog and the print.
            return TestPrintServer::removeQueue(removed).isEmpty();
        },
        &stillShowing);
    QVERIFY(listed);
    QTRY_COMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(QStringLiteral("A impressora \"%1\" não existe").arg(removed)),
             qPrintable(messages.texts.first()));
    // Compares the jobs themselves and not just how many there are.
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
    QCOMPARE(TestPrintServer::printedJobs().size(), printedBefore);
    // From Imprime no preview opens, so stillShowing keeps its initial false there.
    if (fromPreview) {
        QVERIFY(stillShowing);
    }
    QVERIFY(screen_->isVisible());
}

void TestScreenPrinting::printerChosenLastIsProposedAgain() {
    showScreenForAllCompanies();
    report::Report& report = screen_->report().ppRelatorio;
    QTemporaryDir folder;
    framework::PrintDialog::setHandler([&](PrintSettings& settings, int) {
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = folder.filePath(QStringLiteral("abates.pdf"));
        return false; // cancelled: nothing remembered
    });
    QVERIFY(!framework::PrintDialog::ask(report));
    // The cancelled PDF choice left no trace. This also depends on init having cleared the stored
    // settings, or an earlier case could decide the proposal.
    QCOMPARE(framework::PrintDialog::proposedSettings(report).destination,
             PrintSettings::Destination::Printer);
    framework::PrintDialog::setHandler([&](PrintSettings& settings, int) {
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = folder.filePath(QStringLiteral("abates.pdf"));
        return true;
    });
    QVERIFY(framework::PrintDialog::ask(report));
    QCOMPARE(framework::PrintDialog::proposedSettings(report).destination,
             PrintSettings::Destination::PdfFile);
    // The folder is remembered but not the file name: after abates.pdf the proposal is Report.pdf
    // in the same folder.
    QCOMPARE(framework::PrintDialog::proposedSettings(report).fileName,
             folder.filePath(QStringLiteral("Report.pdf")));
    framework::PrintDialog::setHandler([&](PrintSettings& settings, int) {
        settings.destination = PrintSettings::Destination::Printer;
        settings.printerName = TestPrintServer::otherQueue();
        return true;
    });
    QVERIFY(framework::PrintDialog::ask(report));
    framework::PrintDialog::setHandler({});
    // The printer again, and the system's default one.
    const PrintSettings proposal = framework::PrintDialog::proposedSettings(report);
    QCOMPARE(proposal.destination, PrintSettings::Destination::Printer);
    // Choosing a printer brings back the kind of destination, not the queue: the other queue was
    // chosen and the default one is proposed.
    QCOMPARE(proposal.printerName, TestPrintServer::defaultQueue());
}

void TestScreenPrinting::jobRefusedWhilePrintingClaimsNothing() {
    // The queue takes jobs when the print starts and refuses them by the time the pages are out.
    const QString queue = QStringLiteral("R208_Removida");
    QVERIFY(TestPrintServer::addQueue(queue).isEmpty());
    showScreenForAllCompanies();
    // Listed after the queue is added and before anything is printed, as the list must be the same
    // at the end.
    const QStringList jobsBefore = TestPrintServer::serverJobs();
    test::ModalMessageCatcher messages;
    bool closed = false;
    bool stillShowing = false;
    QString lastStatus;
    print(
        true,
        [&](PrintSettings& settings) {
            settings.printerName = queue;
            return true;
        },
        &stillShowing,
        [&](const QString& status) {
            // Acts on the first page's status line, when the print has already begun. Once closed
            // is true the later status lines no longer call the server.
            if (!closed && status.startsWith(QStringLiteral("Imprimindo página"))) {
                closed = TestPrintServer::rejectJobs(queue).isEmpty();
            }
        },
        &lastStatus);
    // Without this, a status text that never matched would leave the queue open and the case would
    // test an ordinary print.
    QVERIFY(closed);
    QTRY_COMPARE(messages.texts.size(), 1);
    QVERIFY2(
        messages.texts.first().startsWith(
            QStringLiteral("O servidor de impressão recusou o relatório na impressora \"%1\"").arg(queue)),
        qPrintable(messages.texts.first()));
    QCOMPARE(TestPrintServer::serverJobs(), jobsBefore);
    QVERIFY(stillShowing);
    // The last progress line must not stay behind, or the preview would go on claiming a print
    // that was refused.
    QVERIFY2(!lastStatus.startsWith(QStringLiteral("Imprimindo")), qPrintable(lastStatus));
}

void TestScreenPrinting::otherQueueChosenInTheDialogPrintsThere() {
    showScreenForAllCompanies();
    const std::size_t printedBefore = TestPrintServer::printedJobs().size();
    QString offered;
    QTimer answer;
    answer.setInterval(10);
    // No handler is installed here, so the click opens the real dialog. It is modal, and the timer
    // answers it from inside its event loop.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<framework::PrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        // Stopped before the dialog is touched, so that it is answered once.
        answer.stop();
        auto* destination = dialog->findChild<QComboBox*>();
        offered = destination->currentText();
        // Selected by name and not by position, so the order of the server's list does not matter.
        destination->setCurrentIndex(destination->findText(TestPrintServer::otherQueue()));
        // findChildren follows the order of the children, so the copies field has to remain the
        // last spin box in the dialog.
        dialog->findChildren<QSpinBox*>().last()->setValue(2); // copies
        dialog->accept();
    });
    // Started before the click, because the click does not return while the dialog is open.
    answer.start();
    test::ModalMessageCatcher messages;
    QTest::mouseClick(screen_->B_Imprime, Qt::LeftButton);
    // No waiting is needed: the dialog has been answered by the time the click returns. An empty
    // text here would mean that it never appeared.
    QCOMPARE(offered, TestPrintServer::defaultQueue());
    QCOMPARE(messages.texts, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(TestPrintServer::printedJobs().size(), printedBefore + 1, 20000);
    const TestPrintServer::Job job = TestPrintServer::printedJobs().back();
    QCOMPARE(job.queue, TestPrintServer::otherQueue());
    QCOMPARE(job.title, QStringLiteral("Report"));
    QCOMPARE(job.copies, 2);
}

QTEST_MAIN(TestScreenPrinting)
#include "tst_screenprinting.moc"
