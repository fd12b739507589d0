// The sustainability report screen over the embedded fixture database.
#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/DateTimeValue.h"
#include "platform/report/Image.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "session/SharedDatabaseRoutines.h"

#include "platform/ui/ModalMessageCatcher.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace r208;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

double fixedNow = 0;
double fixedClock() {
    return fixedNow;
}

// Closes the preview window as soon as it is shown, noting what it held.
struct PreviewCloser {
    PreviewCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget());
            if (window && window->isVisible()) {
                ++previews;
                sawGlobalReference = framework::CF_Preview7 == window;
                closed = window;
                window->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    int previews = 0;
    bool sawGlobalReference = false;
    QPointer<framework::TCF_Preview7> closed;
};

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsOnShow();
    void hiddenCurrentCompany();
    void choosingAnotherCompanyReloadsLinesAndKeepsTheLineKey();
    void closingWithoutChoiceReloadsButArrowKeysDoNot();
    void datesOutOfOrderWarnAndFetchNothing();
    void equalDatesRunThatDay();
    void viewPreviewsTheRowsAndReleasesTheWindow();
    void runWithoutRowsStillPreviews();
    void printGoesToTheChosenFile();
    void logoReadOncePerScreen();
    void databaseErrorDuringARunIsShownAndTheScreenStays();
    void databaseErrorDuringShowIsShownAndTheScreenOpens();

private:
    void showScreen(double company = 1);
    void setDates(int fromDay, int toDay);
    void clickView();

    std::unique_ptr<SustentabilidadeFixture> fixture;
    std::unique_ptr<ModuleSession> session;
    QPointer<TF_RSustentabilidade> screen;
};

void TestScreen::initTestCase() {
    fixture = std::make_unique<SustentabilidadeFixture>();
    fixedNow = DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
    DateTimeValue::setClock(&fixedClock);
}

void TestScreen::init() {
    session = std::make_unique<ModuleSession>(*fixture, 1);
}

void TestScreen::cleanup() {
    delete screen.data();
    session.reset();
}

void TestScreen::showScreen(double company) {
    session->setCompany(company);
    screen = new TF_RSustentabilidade();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.data()));
}

void TestScreen::setDates(int fromDay, int toDay) {
    screen->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(fromDay));
    screen->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(toDay));
}

void TestScreen::clickView() {
    QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
}

void TestScreen::defaultsOnShow() {
    showScreen(1);
    QCOMPARE(screen->windowTitle(), QStringLiteral("R208 - Relatório Sustentabilidade"));
    QCOMPARE(screen->cxDateEditDataAbateInicial->text(), QStringLiteral("06/03/2024"));
    QCOMPARE(screen->cxDateEditDataAbateFinal->text(), QStringLiteral("06/03/2024"));
    QCOMPARE(screen->DBLookupComboBoxEmpresa->keyValue().asInteger(), 1);
    QVERIFY(screen->DBLookupComboBoxEmpresa->currentText().startsWith(QStringLiteral("(1) ")));
    QCOMPARE(screen->DBLookupComboBoxLinha->keyValue().asInteger(), 0);
    QCOMPARE(screen->DBLookupComboBoxLinha->currentText(), QStringLiteral("<Todas>"));
    QCOMPARE(QApplication::focusWidget(), screen->DBLookupComboBoxEmpresa);
}

void TestScreen::hiddenCurrentCompany() {
    showScreen(4);
    QCOMPARE(screen->DBLookupComboBoxEmpresa->currentText(), QString());
    QCOMPARE(screen->DBLookupComboBoxEmpresa->keyValue().asInteger(), 4);
    // The lines were loaded for the list's current row, the "<Todas>" row: every company.
    QVERIFY(screen->data().cds_LinhaProducao.recordCount() > 2);
    setDates(5, 7);
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(closer.previews, 1);
    QCOMPARE(screen->data().cds_Relatorio.recordCount(), 0);
}

void TestScreen::choosingAnotherCompanyReloadsLinesAndKeepsTheLineKey() {
    showScreen(1);
    screen->DBLookupComboBoxLinha->setKeyValue(db::Value::integer(8));
    QSignalSpy reloads(&screen->data().cds_LinhaProducao, &db::ClientDataSet::opened);
    screen->DBLookupComboBoxEmpresa->showPopup();
    QAbstractItemView* view = screen->DBLookupComboBoxEmpresa->view();
    const int row = screen->DBLookupComboBoxEmpresa->findText(QStringLiteral("(12) "), Qt::MatchStartsWith);
    QVERIFY(row > 0);
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(reloads.count(), 1);
    QCOMPARE(screen->DBLookupComboBoxEmpresa->keyValue().asInteger(), 12);
    QCOMPARE(screen->DBLookupComboBoxLinha->keyValue().asInteger(), 8);
    QCOMPARE(screen->DBLookupComboBoxLinha->currentText(), QString()); // line 8 belongs to company 1
    screen->DBLookupComboBoxLinha->setKeyValue(db::Value::integer(0));
    QCOMPARE(screen->DBLookupComboBoxLinha->currentText(), QStringLiteral("<Todas>"));
}

void TestScreen::closingWithoutChoiceReloadsButArrowKeysDoNot() {
    showScreen(1);
    QSignalSpy reloads(&screen->data().cds_LinhaProducao, &db::ClientDataSet::opened);
    screen->DBLookupComboBoxEmpresa->showPopup();
    QTest::keyClick(screen->DBLookupComboBoxEmpresa->view(), Qt::Key_Escape);
    QTRY_COMPARE(reloads.count(), 1);
    screen->DBLookupComboBoxEmpresa->setFocus();
    QTest::keyClick(screen->DBLookupComboBoxEmpresa, Qt::Key_Down);
    QTest::qWait(30);
    QCOMPARE(reloads.count(), 1);
    QVERIFY(screen->DBLookupComboBoxEmpresa->keyValue().asInteger() != 1);
}

void TestScreen::datesOutOfOrderWarnAndFetchNothing() {
    showScreen(1);
    setDates(7, 5);
    QSignalSpy fetches(&screen->data().cds_Relatorio, &db::ClientDataSet::opened);
    test::ModalMessageCatcher messages;
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(messages.texts.size(), 1);
    QCOMPARE(messages.texts.first(), QStringLiteral("Atenção! Data Inicial maior que Data Final!"));
    QCOMPARE(messages.icons.first(), QMessageBox::Warning);
    QTest::qWait(50);
    QCOMPARE(fetches.count(), 0);
    QCOMPARE(closer.previews, 0);
    QCOMPARE(screen->cxDateEditDataAbateInicial->text(), QStringLiteral("07/03/2024"));
}

void TestScreen::equalDatesRunThatDay() {
    showScreen(1);
    screen->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    setDates(6, 6);
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(closer.previews, 1);
    QCOMPARE(screen->data().cds_Relatorio.recordCount(), 2); // the two rows of 06/03
}

void TestScreen::viewPreviewsTheRowsAndReleasesTheWindow() {
    showScreen(1);
    screen->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    setDates(5, 7);
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(closer.previews, 1);
    QVERIFY(closer.sawGlobalReference);
    QCOMPARE(screen->data().cds_Relatorio.recordCount(), 5); // 07/03 at 10:00 included
    QVERIFY(screen->report().ppRelatorio.pageCount() >= 1);
    QTRY_VERIFY(closer.closed.isNull()); // released once the preview closed
    QVERIFY(screen->isVisible());
}

void TestScreen::runWithoutRowsStillPreviews() {
    showScreen(1);
    setDates(1, 2);
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(closer.previews, 1);
    QCOMPARE(screen->data().cds_Relatorio.recordCount(), 0);
    QCOMPARE(screen->report().ppRelatorio.pageCount(), 1);
}

void TestScreen::printGoesToTheChosenFile() {
    showScreen(1);
    setDates(5, 7);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("r208.pdf"));
    framework::PrintDialog::setHandler([&](report::PrintSettings& settings, int) {
        settings.destination = report::PrintSettings::Destination::PdfFile;
        settings.fileName = file;
        return true;
    });
    PreviewCloser closer;
    test::ModalMessageCatcher messages;
    QTest::mouseClick(screen->B_Imprime, Qt::LeftButton);
    framework::PrintDialog::setHandler(nullptr);
    QTRY_VERIFY(QFileInfo(file).size() > 1000);
    QCOMPARE(closer.previews, 0);
    // The screen says where the file went.
    QCOMPARE(
        messages.texts,
        QStringList{QStringLiteral("Relatório gravado no arquivo %1").arg(QDir::toNativeSeparators(file))});
}

void TestScreen::logoReadOncePerScreen() {
    showScreen(1);
    setDates(5, 7);
    const int before = session::SharedDatabaseRoutines::logoReadCount();
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(closer.previews, 1);
    clickView();
    QTRY_COMPARE(closer.previews, 2);
    QCOMPARE(session::SharedDatabaseRoutines::logoReadCount(), before + 1);
    QCOMPARE(screen->report().ppImage1->tag(), 1);
}

void TestScreen::databaseErrorDuringARunIsShownAndTheScreenStays() {
    showScreen(1);
    setDates(5, 7);
    session->library().DBXConnection.close();
    test::ModalMessageCatcher messages;
    PreviewCloser closer;
    clickView();
    QTRY_COMPARE(messages.texts.size(), 1);
    QVERIFY(!messages.texts.first().isEmpty());
    QCOMPARE(closer.previews, 0);
    QVERIFY(screen->isVisible());
}

void TestScreen::databaseErrorDuringShowIsShownAndTheScreenOpens() {
    session->library().DBXConnection.close();
    test::ModalMessageCatcher messages;
    screen = new TF_RSustentabilidade();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.data()));
    QTRY_COMPARE(messages.texts.size(), 1);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->cxDateEditDataAbateInicial->text(),
             QStringLiteral("06/03/2024")); // done before the error
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
