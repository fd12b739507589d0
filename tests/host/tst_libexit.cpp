// The module's load step and LibExit in-process: what the load creates, the order LibExit frees
// it in, and a report screen the host left open after LibExit (run it under the sanitizers too).
#include "SustentabilidadeFixture.h"

#include "host/ModuleEntryPoints.h"
#include "platform/db/Connection.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/TGlobal_Library.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>

using r208::host::ModuleEntryPoints;
using r208::search::F_PesquisaGlobal7;
using r208::search::F_PesquisaGlobal7Report;
using r208::session::Global_Library;
using r208::sustentabilidade::F_RSustentabilidade;
using r208::sustentabilidade::TF_RSustentabilidade;

class TestLibExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadStepCreatesTheModuleObjectsHidden();
    void libExitFreesTheDialogsBeforeTheSessionModule();
    void screenLeftOpenAfterLibExitSaysTheConnectionIsClosed();

private:
    void chooseCompany(int code);

    std::unique_ptr<SustentabilidadeFixture> fixture;
    QPointer<TF_RSustentabilidade> screen;
};

void TestLibExit::initTestCase() {
    fixture = std::make_unique<SustentabilidadeFixture>();
    qputenv("TALIX_ROLE_PASSWORD", fixture->rolePassword().toLatin1());
}

void TestLibExit::loadStepCreatesTheModuleObjectsHidden() {
    QCOMPARE(ModuleEntryPoints::state(), ModuleEntryPoints::State::NotLoaded);
    QVERIFY(!Global_Library && !F_PesquisaGlobal7 && !F_PesquisaGlobal7Report);
    ModuleEntryPoints::ensureLoaded();
    QCOMPARE(ModuleEntryPoints::state(), ModuleEntryPoints::State::Loaded);
    auto& application = r208::ui::ModuleApplication::instance();
    QVERIFY(Global_Library);
    QCOMPARE(Global_Library->objectName(), QStringLiteral("Global_Library"));
    QVERIFY(!Global_Library->DBXConnection.connected()); // no connection opens at load
    QVERIFY(application.owns(Global_Library));
    const QList<QWidget*> dialogs{F_PesquisaGlobal7, F_PesquisaGlobal7Report};
    for (QWidget* dialog : dialogs) {
        QVERIFY(dialog);
        QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
        QVERIFY2(application.owns(dialog), qPrintable(dialog->objectName()));
    }
    auto* library = Global_Library;
    ModuleEntryPoints::ensureLoaded(); // the load step runs once
    QCOMPARE(Global_Library, library);
    QCOMPARE(QList<QWidget*>({F_PesquisaGlobal7, F_PesquisaGlobal7Report}), dialogs);
}

void TestLibExit::chooseCompany(int code) {
    auto* box = screen->DBLookupComboBoxEmpresa;
    box->showPopup();
    QAbstractItemView* view = box->view();
    const int row = box->findText(QStringLiteral("(%1) ").arg(code), Qt::MatchStartsWith);
    QVERIFY(row > 0);
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

void TestLibExit::libExitFreesTheDialogsBeforeTheSessionModule() {
    ModuleEntryPoints::DBSyncXE(fixture->connectionBlock(QStringLiteral("1")).toLatin1().constData());
    ModuleEntryPoints::Ex_F_RSustentabilidade(false);
    screen = F_RSustentabilidade;
    QVERIFY(screen && screen->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    QVERIFY(screen->data().cds_Empresa.active());

    QStringList freed;
    bool referenceClearedFirst = true;
    const auto watch = [&](QObject* object, const std::function<bool()>& referenceCleared) {
        const QString name = object->objectName();
        connect(object, &QObject::destroyed, this, [&, name, referenceCleared] {
            freed << name;
            referenceClearedFirst = referenceClearedFirst && referenceCleared();
        });
    };
    watch(F_PesquisaGlobal7, [] { return F_PesquisaGlobal7 == nullptr; });
    watch(F_PesquisaGlobal7Report, [] { return F_PesquisaGlobal7Report == nullptr; });
    watch(Global_Library, [] { return Global_Library == nullptr; });
    ModuleEntryPoints::LibExit();
    QCOMPARE(freed, (QStringList{"F_PesquisaGlobal7", "F_PesquisaGlobal7Report", "Global_Library"}));
    QVERIFY(referenceClearedFirst);
    QCOMPARE(ModuleEntryPoints::state(), ModuleEntryPoints::State::Released);
    ModuleEntryPoints::LibExit();           // a second call does nothing
    QVERIFY(screen && screen->isVisible()); // screens left open are not freed here
}

void TestLibExit::screenLeftOpenAfterLibExitSaysTheConnectionIsClosed() {
    QVERIFY(screen);
    r208::test::ModalMessageCatcher messages;
    chooseCompany(12);
    QTRY_COMPARE(messages.texts.size(), 1);
    QCOMPARE(messages.texts.first(), r208::db::Connection::closedForGoodMessage());
    QTest::mouseClick(screen->B_Visualiza, Qt::LeftButton);
    QTRY_COMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts.last(), r208::db::Connection::closedForGoodMessage());
    QTest::qWait(50);
    QCOMPARE(messages.texts.size(), 2); // one message per action
    QVERIFY(screen->isVisible());
    QTest::mouseClick(screen->B_Sair, Qt::LeftButton);
    QTRY_VERIFY(!screen->isVisible());
    r208::ui::ModuleApplication::instance().destroy(screen);
}

QTEST_MAIN(TestLibExit)
#include "tst_libexit.moc"
