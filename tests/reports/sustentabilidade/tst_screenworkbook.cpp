// The report screen's workbook: "Planilha (XLSX)" chosen in the print dialog, from the preview
// or from the screen's print button, writes the very workbook r208 --xlsx writes for the same
// rows, and a cancel or a failure leaves no file.
#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"
#include "WorkbookReader.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/DateTimeValue.h"
#include "platform/report/Viewer.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "session/ModuleSettings.h"

#include "platform/ui/ModalMessageCatcher.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace r208;
using r208::report::PrintSettings;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

double fixedNow = 0;
double fixedClock() {
    return fixedNow;
}

// Every cell of every sheet with what the reader sees of it, one line each, so that a
// difference shows as the line that differs.
QStringList describe(const WorkbookReader& book) {
    QStringList lines;
    for (const QString& name : book.sheetNames()) {
        const WorkbookReader::Sheet sheet = book.sheet(name);
        lines << QStringLiteral("%1: frozen %2, filter %3, last row %4")
                     .arg(name, sheet.frozenTopLeftCell, sheet.autoFilter)
                     .arg(sheet.lastRow);
        for (auto width = sheet.widths.cbegin(); width != sheet.widths.cend(); ++width) {
            lines << QStringLiteral("%1: width %2 = %3").arg(name).arg(width.key()).arg(width.value());
        }
        for (auto cell = sheet.cells.cbegin(); cell != sheet.cells.cend(); ++cell) {
            lines << QStringLiteral("%1!%2: %3 \"%4\" %5 =%6 [%7]")
                         .arg(name, cell.key(), cell->type, cell->text)
                         .arg(cell->number)
                         .arg(cell->formula, cell->numberFormat);
        }
    }
    return lines;
}

// While the preview is up: once, prints it with the print dialog's stand-in answering as
// choose says, noting the status line (and closing the window once it counts rows written
// when asked to), then closes the window.
struct PreviewPrinter {
    PreviewPrinter(std::function<bool(PrintSettings&)> choose, bool closeWhileWriting) {
        framework::PrintDialog::setHandler([this, choose](PrintSettings& settings, int) {
            ++dialogs;
            return choose(settings);
        });
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, closeWhileWriting] {
            auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || printing) {
                return;
            }
            printing = true;
            QObject::connect(window->ppViewer1, &report::Viewer::statusChanged, window,
                             [this, window, closeWhileWriting](const QString& status) {
                                 statuses << status;
                                 if (closeWhileWriting &&
                                     status.startsWith(QStringLiteral("Exportando linha"))) {
                                     // The window closed while the rows go out; at once, since a few
                                     // rows give the write a single chance to see it.
                                     window->B_Sair->click();
                                 }
                             });
            QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
            ++previews;
            window->close();
            printing = false;
        });
        timer.start();
    }
    ~PreviewPrinter() { framework::PrintDialog::setHandler({}); }
    PreviewPrinter(const PreviewPrinter&) = delete;
    PreviewPrinter& operator=(const PreviewPrinter&) = delete;

    QTimer timer;
    bool printing = false;
    int dialogs = 0;
    int previews = 0;
    QStringList statuses;
};

} // namespace

class TestScreenWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void printWritesTheCommandsWorkbook_data();
    void printWritesTheCommandsWorkbook();
    void cancelOrFailureLeavesNoFile_data();
    void cancelOrFailureLeavesNoFile();

private:
    void showScreenForAllCompanies();
    // Runs the report from the preview's print button, or from the screen's; returns the
    // preview's status lines meanwhile.
    QStringList print(bool fromPreview, std::function<bool(PrintSettings&)> choose,
                      bool closeWhileWriting = false);
    int runCommand(const QStringList& arguments, QString* errors) const;

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    std::unique_ptr<ModuleSession> session_;
    QPointer<TF_RSustentabilidade> screen_;
    QTemporaryDir files_;
};

void TestScreenWorkbook::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    fixedNow = DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
    DateTimeValue::setClock(&fixedClock);
}

void TestScreenWorkbook::init() {
    session_ = std::make_unique<ModuleSession>(*fixture_, 1);
}

void TestScreenWorkbook::cleanup() {
    delete screen_.data();
    session_.reset();
}

void TestScreenWorkbook::showScreenForAllCompanies() {
    screen_ = new TF_RSustentabilidade();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.data()));
    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    screen_->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(5));
    screen_->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(8));
}

QStringList TestScreenWorkbook::print(bool fromPreview, std::function<bool(PrintSettings&)> choose,
                                      bool closeWhileWriting) {
    PreviewPrinter printer(std::move(choose), closeWhileWriting);
    [&] {
        if (fromPreview) {
            QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
            QTRY_COMPARE(printer.previews, 1);
        } else {
            QTest::mouseClick(screen_->B_Imprime, Qt::LeftButton);
            QCOMPARE(printer.previews, 0);
        }
        QCOMPARE(printer.dialogs, 1);
    }();
    return printer.statuses;
}

int TestScreenWorkbook::runCommand(const QStringList& arguments, QString* errors) const {
    const QString connection = files_.filePath(QStringLiteral("fixture.txt"));
    QFile file(connection);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8());
        file.close();
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  QStringList{QStringLiteral("--connection"), connection} + arguments);
    process.waitForFinished(60000);
    *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestScreenWorkbook::printWritesTheCommandsWorkbook_data() {
    QTest::addColumn<bool>("fromPreview");
    QTest::addColumn<bool>("withLists");
    QTest::newRow("preview's print button") << true << false;
    QTest::newRow("screen's print button") << false << false;
    QTest::newRow("lists in the module's settings") << true << true;
}

// With lists in the module's settings file (a path relative to it), the screen's workbook is
// the one r208 writes when given the same lists.
void TestScreenWorkbook::printWritesTheCommandsWorkbook() {
    QFETCH(bool, fromPreview);
    QFETCH(bool, withLists);
    QStringList listArguments;
    const QString settingsFile = files_.filePath(QStringLiteral("V82220_UD16358.ini"));
    if (withLists) {
        const auto writeFile = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(writeFile(
            files_.filePath(QStringLiteral("bloqueados.csv")),
            "CPF;CAR;Nome;Motivo\n***.982.247-**;;João da Silva;Bloqueio interno\n;GO-5208707-CCCC;;\n"));
        QVERIFY(writeFile(files_.filePath(QStringLiteral("vazia.csv")), "CAR\n"));
        QVERIFY(writeFile(settingsFile, "[Verificacao]\nListas=bloqueados.csv; vazia.csv\n"));
        listArguments = QStringList{"--lista", files_.filePath(QStringLiteral("bloqueados.csv")), "--lista",
                                    files_.filePath(QStringLiteral("vazia.csv"))};
    }
    session::ModuleSettings::overrideFile(withLists ? settingsFile
                                                    : files_.filePath(QStringLiteral("none.ini")));
    const auto restore = qScopeGuard([] { session::ModuleSettings::overrideFile(QString()); });
    showScreenForAllCompanies();
    const QString fromScreen =
        files_.filePath(fromPreview ? QStringLiteral("preview.xlsx") : QStringLiteral("screen.xlsx"));
    bool offered = false;
    test::ModalMessageCatcher messages;
    const QStringList statuses = print(fromPreview, [&](PrintSettings& settings) {
        offered = framework::PrintDialog::fileOutputs(screen_->report().ppRelatorio).back() ==
                  PrintSettings::Destination::WorkbookFile;
        settings.destination = PrintSettings::Destination::WorkbookFile;
        settings.fileName = fromScreen;
        return true;
    });
    QVERIFY(offered);
    // Where the file went: in the preview's status line, or in a message on the screen.
    const QString written =
        QStringLiteral("Relatório gravado no arquivo %1").arg(QDir::toNativeSeparators(fromScreen));
    if (fromPreview) {
        QVERIFY2(statuses.contains(written), qPrintable(statuses.join(u'|')));
        QCOMPARE(messages.texts, QStringList());
    } else {
        QCOMPARE(messages.texts, QStringList{written});
    }
    const int rows = screen_->data().cds_Relatorio.recordCount();
    QVERIFY(rows > 1);
    if (fromPreview) {
        QVERIFY2(statuses.contains(QStringLiteral("Exportando linha %1 de %1").arg(rows)),
                 qPrintable(statuses.join(u'|')));
    }

    const QString fromCommand = files_.filePath(QStringLiteral("command.xlsx"));
    const QString line = QString::number(screen_->DBLookupComboBoxLinha->keyValue().asFloat());
    QString errors;
    QCOMPARE(runCommand(QStringList{"--company", "0", "--line", line, "--from", "05/03/2024", "--to",
                                    "08/03/2024", "--xlsx", fromCommand} +
                            listArguments,
                        &errors),
             0);
    QCOMPARE(errors, QString());
    const WorkbookReader screenBook(fromScreen);
    QCOMPARE(screenBook.sheetNames(),
             (QStringList{QStringLiteral("R208"), QStringLiteral("Verificação"), QStringLiteral("Resumo")}));
    QCOMPARE(screenBook.sheet(QStringLiteral("R208")).lastRow,
             screen_->data().cds_Relatorio.recordCount() + 3);
    QCOMPARE(describe(screenBook), describe(WorkbookReader(fromCommand)));
    const QStringList cells = describe(screenBook);
    const bool listed =
        cells.filter(QStringLiteral("Consta na lista bloqueados.csv: Bloqueio interno")).size() > 0;
    QCOMPARE(listed, withLists);
}

void TestScreenWorkbook::cancelOrFailureLeavesNoFile_data() {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message"); // part of the message shown, empty when none
    QTest::addColumn<bool>("close");      // the preview closed while the rows are written
    QTest::newRow("dialog cancelled") << false << QStringLiteral("book.xlsx") << QString() << false;
    QTest::newRow("preview closed while writing") << true << QStringLiteral("book.xlsx") << QString() << true;
    QTest::newRow("folder missing") << true << QStringLiteral("missing/book.xlsx")
                                    << QStringLiteral("missing/book.xlsx") << false;
    QTest::newRow("no file named") << true << QString() << QStringLiteral("Nenhum arquivo de planilha")
                                   << false;
}

void TestScreenWorkbook::cancelOrFailureLeavesNoFile() {
    QFETCH(bool, accepted);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QFETCH(bool, close);
    QTemporaryDir folder;
    QTemporaryDir temporaryFolder;
    const QByteArray previousTemporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaryFolder.path()));
    showScreenForAllCompanies();
    test::ModalMessageCatcher messages;
    const QStringList statuses = print(
        true,
        [&](PrintSettings& settings) {
            settings.destination = PrintSettings::Destination::WorkbookFile;
            settings.fileName = fileName.isEmpty() ? QString() : folder.filePath(fileName);
            return accepted;
        },
        close);
    qputenv("TMPDIR", previousTemporaryFolder);
    if (message.isEmpty()) {
        QCOMPARE(messages.texts, QStringList());
    } else {
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(message), qPrintable(messages.texts.first()));
    }
    qInfo("DEBUG %s", qPrintable(statuses.join(u'|')));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(temporaryFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(screen_->isVisible());
    if (close) {
        QVERIFY2(statuses.contains(QStringLiteral("Impressão cancelada")), qPrintable(statuses.join(u'|')));
    }
}

QTEST_MAIN(TestScreenWorkbook)
#include "tst_screenworkbook.moc"
