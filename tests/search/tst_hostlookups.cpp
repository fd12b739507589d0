// The look-ups the C face offers tell a failure from a cancel, refuse a second call while
// their dialog is shown, and a one-row listing whose search on show is rejected reports it.
#include "platform/core/DatabaseError.h"
#include "platform/core/Error.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "search/HostLookUps.h"
#include "search/SearchSession.h"
#include "search/SelectionGridModel.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

using r208::search::HostLookUps;
using r208::search::TF_PesquisaGlobal7;
using r208::search::TF_PesquisaGlobal7Report;

namespace {

// Waits until the dialog is shown, its search on show has run and no message box stands over it.
bool readyForTheUser(QDialog* dialog) {
    QCoreApplication::sendPostedEvents(dialog);
    return QTest::qWaitFor(
        [dialog] { return dialog->isVisible() && QApplication::activeModalWidget() == dialog; });
}

QString marks(TF_PesquisaGlobal7Report& dialog) {
    QString found;
    const int sel = dialog.cdsMain.fieldByName(QStringLiteral("SEL")).index();
    for (int row = 0; row < dialog.cdsMain.recordCount(); ++row) {
        found += dialog.cdsMain.valueAt(row, sel).asText();
    }
    return found;
}

} // namespace

class TestHostLookUps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void productionLinesSayWhyTheirStatementFailed();
    void secondProductionLinesLookUpWhileShownIsRefused();
    void secondProducersLookUpWhileShownIsRefused();
    void oneRowWhoseSearchOnShowIsRejectedShowsTheError();

private:
    SearchSession* session = nullptr;
    std::unique_ptr<TF_PesquisaGlobal7> single;
    std::unique_ptr<TF_PesquisaGlobal7Report> multi;
};

void TestHostLookUps::initTestCase() {
    session = new SearchSession();
}

void TestHostLookUps::init() {
    single = std::make_unique<TF_PesquisaGlobal7>();
    multi = std::make_unique<TF_PesquisaGlobal7Report>();
    r208::search::F_PesquisaGlobal7 = single.get();
    r208::search::F_PesquisaGlobal7Report = multi.get();
}

void TestHostLookUps::cleanup() {
    r208::search::F_PesquisaGlobal7 = nullptr;
    r208::search::F_PesquisaGlobal7Report = nullptr;
    single.reset();
    multi.reset();
}

void TestHostLookUps::cleanupTestCase() {
    delete session;
}

void TestHostLookUps::productionLinesSayWhyTheirStatementFailed() {
    session->database.executeAdministrative(
        QStringLiteral("ALTER TABLE TALIX_PCP.LINHA_PRODUCAO RENAME TO LINHA_PRODUCAO_FORA"));
    // Should the dialog show after all, it is closed and the test fails.
    bool shown = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, multi.get(), [&] {
        shown = multi->isVisible();
        multi->reject();
    });
    guard.start(0);
    QString message;
    try {
        HostLookUps::productionLines();
    } catch (const r208::DatabaseError& error) {
        message = error.message();
    }
    guard.stop();
    session->database.executeAdministrative(
        QStringLiteral("ALTER TABLE TALIX_PCP.LINHA_PRODUCAO_FORA RENAME TO LINHA_PRODUCAO"));
    QVERIFY2(message.contains(QStringLiteral("ORA-00942")), qPrintable(message));
    QVERIFY(!shown);
    // The dialog itself still ends such a look-up quietly, and the next one works.
    QTimer::singleShot(0, multi.get(), [&] {
        if (readyForTheUser(multi.get())) {
            multi->reject();
        }
    });
    QCOMPARE(HostLookUps::productionLines(), std::optional<QStringList>());
}

void TestHostLookUps::secondProductionLinesLookUpWhileShownIsRefused() {
    TF_PesquisaGlobal7Report* shown = multi.get();
    QString refusal;
    QTimer::singleShot(0, shown, [&] {
        if (!readyForTheUser(shown)) {
            return;
        }
        const QRect cell = shown->cxGrid1->visualRect(
            shown->cxGrid1DBTableView1->index(1, r208::search::SelectionGridModel::checkColumn));
        QTest::mouseClick(shown->cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        const QString before = marks(*shown);
        const int rows = shown->cdsMain.recordCount();
        // What a host timer does while the user looks at the list.
        try {
            HostLookUps::productionLines();
        } catch (const r208::Error& error) {
            refusal = error.message();
        }
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->cdsMain.recordCount(), rows);
        QCOMPARE(marks(*shown), before);
        QVERIFY(shown->parametrosPesquisa.utilizaMultiplasSelecao);
        QTest::keyClick(shown->cxGrid1, Qt::Key_Return);
    });
    const std::optional<QStringList> lines = HostLookUps::productionLines();
    QVERIFY2(refusal.contains(QStringLiteral("já está aberta")), qPrintable(refusal));
    // The first look-up returns what its user marked.
    QCOMPARE(lines, std::optional<QStringList>(QStringList{QStringLiteral("2")}));
}

void TestHostLookUps::secondProducersLookUpWhileShownIsRefused() {
    TF_PesquisaGlobal7* shown = single.get();
    QString refusal;
    int rows = 0;
    QTimer::singleShot(0, shown, [&] {
        if (!QTest::qWaitForWindowActive(shown)) {
            return;
        }
        rows = shown->cdsMain.recordCount();
        try {
            HostLookUps::producers();
        } catch (const r208::Error& error) {
            refusal = error.message();
        }
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->cdsMain.recordCount(), rows);
        shown->reject();
    });
    QCOMPARE(HostLookUps::producers(), std::optional<QString>());
    QVERIFY(rows > 0);
    QVERIFY2(refusal.contains(QStringLiteral("já está aberta")), qPrintable(refusal));
}

void TestHostLookUps::oneRowWhoseSearchOnShowIsRejectedShowsTheError() {
    // One row; its text holds INATIVO, which turns the state filter on, and the filter's
    // column ATIVO is not there: the search on show is rejected.
    r208::test::ModalMessageCatcher messages;
    multi->parametrosPesquisa.Sql =
        QStringLiteral("SELECT ID, NOME, 0 INATIVO FROM TALIX_VEN.PESQUISA_TESTE WHERE ID = 1");
    bool shown = false;
    TF_PesquisaGlobal7Report* dialog = multi.get();
    QTimer::singleShot(0, dialog, [&] {
        shown = readyForTheUser(dialog) && QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }) &&
                readyForTheUser(dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    QCOMPARE(dialog->Open(), std::optional<QStringList>());
    QVERIFY(shown);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(QStringLiteral("ATIVO")), qPrintable(messages.texts.first()));
    QVERIFY(!dialog->cdsMain.active());
}

QTEST_MAIN(TestHostLookUps)
#include "tst_hostlookups.moc"
