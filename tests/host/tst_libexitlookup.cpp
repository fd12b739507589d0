// LibExit called by the host while its look-up still shows the search dialogs: both are
// cancelled and freed once their modal loops have returned, never from under them.
#include "SustentabilidadeFixture.h"

#include "host/ModuleEntryPoints.h"
#include "search/HostLookUps.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>

using r208::host::ModuleEntryPoints;
using r208::search::F_PesquisaGlobal7;
using r208::search::F_PesquisaGlobal7Report;
using r208::search::HostLookUps;
using r208::search::TF_PesquisaGlobal7;
using r208::search::TF_PesquisaGlobal7Report;

class TestLibExitLookUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void libExitDuringTheLookUpsCancelsThem();
};

void TestLibExitLookUp::libExitDuringTheLookUpsCancelsThem() {
    SustentabilidadeFixture fixture;
    qputenv("TALIX_ROLE_PASSWORD", fixture.rolePassword().toLatin1());
    ModuleEntryPoints::DBSyncXE(fixture.connectionBlock(QStringLiteral("1")).toLatin1().constData());
    QPointer<TF_PesquisaGlobal7> single = F_PesquisaGlobal7;
    QPointer<TF_PesquisaGlobal7Report> multi = F_PesquisaGlobal7Report;
    QVERIFY(single && multi);

    // The single-choice look-up is shown; from inside it the host starts the multi-choice
    // one, and from inside that it calls LibExit.
    std::optional<std::optional<QStringList>> lines;
    bool multiShown = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(single));
        QTimer::singleShot(0, [&] {
            multiShown = QTest::qWaitForWindowExposed(multi);
            ModuleEntryPoints::LibExit();
        });
        lines = HostLookUps::productionLines();
    });
    const std::optional<QString> producer = HostLookUps::producers();

    QVERIFY(multiShown);
    QVERIFY(!producer.has_value());
    QVERIFY(lines.has_value() && !lines->has_value());
    QVERIFY(!F_PesquisaGlobal7 && !F_PesquisaGlobal7Report && !r208::session::Global_Library);
    QTRY_VERIFY(single.isNull());
    QTRY_VERIFY(multi.isNull());
}

QTEST_MAIN(TestLibExitLookUp)
#include "tst_libexitlookup.moc"
