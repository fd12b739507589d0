// The report screen's entry: the server clock check, modal and non-modal use.
#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"

#include "host/ReportScreenEntry.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using r208::DateTimeValue;
using r208::host::ReportScreenEntry;
using r208::sustentabilidade::F_RSustentabilidade;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

// The server's clock (SYSDATE) follows the module's clock; the local clock read after it
// is offset from it by a test-chosen number of seconds.
const double serverNow = DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(12, 0, 0)));
// Seconds added to serverNow to give the local time. A test sets it before a modal open; a
// negative value puts the server ahead.
double localOffsetSeconds = 0;
double serverClock() {
    return serverNow;
}
// Times are doubles counted in days, hence the division by 86400. An offset of 10800 s gives
// exactly 0.125 day, which a double holds without rounding, so the three-hour rows really sit on
// the bound.
double localClock() {
    return serverNow + localOffsetSeconds / 86400.0;
}

// Closes modal report screens as they appear, counting them.
struct ScreenCloser {
    // A modal open blocks its caller, so the closing has to come from a timer that fires inside
    // the modal event loop. Create the closer before the call, or the test hangs on the open
    // screen.
    ScreenCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null when there is no modal widget or when it is another kind, such
            // as a message box, and those are left alone.
            auto* screen = qobject_cast<TF_RSustentabilidade*>(QApplication::activeModalWidget());
            // A closed screen is hidden but may not be deleted yet; the visibility test keeps a
            // later tick from counting it twice.
            if (screen && screen->isVisible()) {
                ++shown;
                seen << screen;
                screen->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    int shown = 0;
    // The pointers turn null when their screen is deleted, so a test can check the freeing without
    // touching a dead object.
    QList<QPointer<TF_RSustentabilidade>> seen;
};

} // namespace

class TestReportEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clockBounds_data();
    void clockBounds();
    void nonModalIgnoresTheClocks();
    void twoModalCallsEachFreeTheirScreen();
    void twoNonModalCallsLeaveTwoScreens();
    void serverTimeFailureShowsNothing();

private:
    // Declared before the session, which is built on it, so that destruction in reverse order ends
    // the session first.
    std::unique_ptr<SustentabilidadeFixture> fixture;
    std::unique_ptr<ModuleSession> session;
};

void TestReportEntry::initTestCase() {
    fixture = std::make_unique<SustentabilidadeFixture>();
    session = std::make_unique<ModuleSession>(*fixture, 1);
    DateTimeValue::setClock(&serverClock);
    ReportScreenEntry::setLocalClock(&localClock);
}

// Screens left behind by a failed test are destroyed while the session still exists; the session
// goes last.
void TestReportEntry::cleanupTestCase() {
    ReportScreenEntry::setLocalClock(nullptr);
    DateTimeValue::setClock(nullptr);
    r208::ui::ModuleApplication::instance().destroyAll();
    session.reset();
}

// Three hours either way are accepted, both bounds included. One second more, 10801 s or about
// 0.12501 day, is refused in both directions.
void TestReportEntry::clockBounds_data() {
    QTest::addColumn<int>("localMinusServer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("same time") << 0 << true;
    QTest::newRow("server exactly 3 hours ahead") << -3 * 3600 << true;
    QTest::newRow("server exactly 3 hours behind") << 3 * 3600 << true;
    QTest::newRow("server 3 hours and a second ahead") << -(3 * 3600 + 1) << false;
    QTest::newRow("server 3 hours and a second behind") << 3 * 3600 + 1 << false;
}

void TestReportEntry::clockBounds() {
    QFETCH(int, localMinusServer);
    QFETCH(bool, shown);
    localOffsetSeconds = localMinusServer;
    ScreenCloser closer;
    r208::test::ModalMessageCatcher messages;
    // The count is compared before and after rather than with zero, so screens owned for other
    // reasons do not disturb the check.
    const int ownedBefore = r208::ui::ModuleApplication::instance().ownedCount();
    ReportScreenEntry::open(true);
    QCOMPARE(closer.shown, shown ? 1 : 0);
    // Polls while events run, so a message recorded shortly after open() returns still counts. The
    // size must be settled before first() is used below.
    QTRY_COMPARE(messages.texts.size(), shown ? 0 : 1);
    if (!shown) {
        QCOMPARE(messages.texts.first(),
                 QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QCOMPARE(messages.icons.first(), QMessageBox::Warning);
        QCOMPARE(messages.buttonCounts.first(), 1);
    }
    // The screen is freed before the call returns, in both cases.
    QCOMPARE(r208::ui::ModuleApplication::instance().ownedCount(), ownedBefore);
    // The global pointer must not be left pointing at the freed screen.
    QVERIFY(F_RSustentabilidade == nullptr);
}

// Five hours is beyond the bound that stops a modal open, yet the non-modal screen must appear
// without a message.
void TestReportEntry::nonModalIgnoresTheClocks() {
    localOffsetSeconds = 5 * 3600;
    r208::test::ModalMessageCatcher messages;
    ReportScreenEntry::open(false);
    QPointer<TF_RSustentabilidade> screen = F_RSustentabilidade;
    QVERIFY(screen && screen->isVisible());
    QVERIFY(r208::ui::ModuleApplication::instance().owns(screen.data()));
    // Lets the event loop run for a while, so that a message posted late would be caught by the
    // next check.
    QTest::qWait(30);
    QCOMPARE(messages.texts.size(), 0);
    // A non-modal screen outlives the call and stays owned by the application, so the test has to
    // destroy it.
    r208::ui::ModuleApplication::instance().destroy(screen.data());
}

void TestReportEntry::twoModalCallsEachFreeTheirScreen() {
    localOffsetSeconds = 0;
    ScreenCloser closer;
    ReportScreenEntry::open(true);
    ReportScreenEntry::open(true);
    // Also guards the indexing below: seen grows together with shown, so two entries exist.
    QCOMPARE(closer.shown, 2);
    // Once both screens are freed both pointers are null and compare equal, so a null first
    // pointer is accepted too.
    QVERIFY(closer.seen[0] != closer.seen[1] || closer.seen[0].isNull());
    QTRY_VERIFY(closer.seen[0].isNull() && closer.seen[1].isNull());
}

void TestReportEntry::twoNonModalCallsLeaveTwoScreens() {
    ReportScreenEntry::open(false);
    QPointer<TF_RSustentabilidade> first = F_RSustentabilidade;
    ReportScreenEntry::open(false);
    QPointer<TF_RSustentabilidade> second = F_RSustentabilidade;
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    // The global follows the latest screen; the first stays open and is reachable only through the
    // pointer kept here.
    QCOMPARE(F_RSustentabilidade, second.data());
    r208::ui::ModuleApplication::instance().destroy(first.data());
    r208::ui::ModuleApplication::instance().destroy(second.data());
}

// With the connection closed the server's time cannot be read. The error must reach the caller in
// both modes, and no half-opened screen may stay owned.
void TestReportEntry::serverTimeFailureShowsNothing() {
    session->library().DBXConnection.close();
    const int ownedBefore = r208::ui::ModuleApplication::instance().ownedCount();
    for (const bool modal : {true, false}) {
        QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, ReportScreenEntry::open(modal));
        QCOMPARE(r208::ui::ModuleApplication::instance().ownedCount(), ownedBefore);
    }
    // The session is shared by the whole class, so the connection is opened again for what runs
    // after this.
    session->library().DBXConnection.open();
}

QTEST_MAIN(TestReportEntry)
#include "tst_reportentry.moc"
