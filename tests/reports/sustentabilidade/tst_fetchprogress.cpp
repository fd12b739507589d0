// A long report fetch on the screen: followed in a progress window, stopped by Cancelar or Esc.
#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"

#include "framework/FetchProgressWindow.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/WaitCursor.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"

#include "platform/ui/ModalMessageCatcher.h"
#include "support/ScreenshotPath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace r208;
using framework::FetchProgressWindow;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

// What the test saw of the progress window while the fetch ran, and how it stopped it.
struct ProgressWatcher {
    enum class Stop { Cancelar, Escape, CloseBox };

    // The click that starts the fetch does not return before the fetch ends, so the test cannot
    // act in between. This timer does it for the test: it fires while the fetch keeps events
    // going, looks for the progress window, notes what it shows and stops it in the chosen way.
    explicit ProgressWatcher(Stop how) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, how] {
            auto* window = qobject_cast<FetchProgressWindow*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || seen) {
                return;
            }
            // Set before events are processed further down, because the timer can fire again in
            // there and would otherwise click and stop a second time.
            seen = true;
            // Nothing else starts meanwhile: the screen takes no input (Sair does not close it).
            if (auto* screen = qobject_cast<TF_RSustentabilidade*>(window->parentWidget())) {
                // Through the window system, as a person's click comes.
                QWindow* handle = screen->windowHandle();
                QTest::mouseClick(handle, Qt::LeftButton, {},
                                  screen->B_Sair->mapTo(screen, screen->B_Sair->rect().center()));
                QTest::keyClick(handle, Qt::Key_Escape);
                // Lets the click and the Esc take effect before the screen's visibility is read.
                QCoreApplication::processEvents();
                screenStayed = screen->isVisible();
            }
            text = window->L_Progresso->text();
            // Every text whole in its control, at the scale the test runs at.
            textsFit = window->L_Progresso->fontMetrics().horizontalAdvance(FetchProgressWindow::progressText(
                           12345678)) <= window->L_Progresso->contentsRect().width() &&
                       window->B_Cancelar->fontMetrics().horizontalAdvance(window->B_Cancelar->text()) <
                           window->B_Cancelar->width();
            const QString shot = screenshotPath(QStringLiteral("fetch-progress-window.png"));
            if (window->grab().save(shot)) {
                qInfo("screenshot: %s", qPrintable(shot));
            }
            buttonText = window->B_Cancelar->text();
            // A maximum of 0 is how QProgressBar shows a busy bar, for work of unknown length.
            busyBar = window->ProgressBar->maximum() == 0;
            switch (how) {
            case Stop::Cancelar:
                QTest::mouseClick(window->B_Cancelar, Qt::LeftButton);
                break;
            case Stop::Escape:
                QTest::keyClick(window, Qt::Key_Escape);
                break;
            case Stop::CloseBox:
                window->close();
                break;
            }
            // Read straight after the request to stop, so the window must not be destroyed while
            // it handles that request.
            stillShownAfterStop = window->isVisible();
            stopped.start();
        });
        timer.start();
    }

    QTimer timer;
    bool seen = false;
    bool busyBar = false;
    bool stillShownAfterStop = false;
    bool screenStayed = false;
    bool textsFit = false;
    QElapsedTimer stopped;
    QString text;
    QString buttonText;
};

// Counts the previews that open and closes each one at once, as a modal window would otherwise
// wait for a person and block the clicks that follow.
struct PreviewCounter {
    PreviewCounter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget())) {
                ++previews;
                window->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    int previews = 0;
};

} // namespace

class TestFetchProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void shortFetchShowsNoWindow();
    void longFetchIsFollowedAndStops_data();
    void longFetchIsFollowedAndStops();
    void progressTextCountsRows_data();
    void progressTextCountsRows();

private:
    void showScreen();
    void setDates(int fromDay, int toDay);

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    std::unique_ptr<ModuleSession> session_;
    // Clears itself if the screen is destroyed elsewhere, so the delete in cleanup then meets a
    // null pointer, which does nothing.
    QPointer<TF_RSustentabilidade> screen_;
};

// Runs once, so the tests share one enlarged database and should not write to it. The added ids
// start at 1001 (1000 + 1), and the kinds go round from 1 to 5: i = 5 gives 1, i = 9 gives 5.
void TestFetchProgress::initTestCase() {
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    // A long fetch: 400,000 carcasses more in the lot of 05/03 (the report of 06/03 to 07/03
    // stays short).
    fixture_->database().executeAdministrative(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
        "INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO) "
        "SELECT 1000 + i, 1001, 1 + i % 5, 250 FROM n;"));
}

// Runs after each test and each data row. The screen goes before the session it was created under;
// tests that opened neither leave two null pointers, and both steps do nothing.
void TestFetchProgress::cleanup() {
    delete screen_.data();
    session_.reset();
}

void TestFetchProgress::showScreen() {
    session_ = std::make_unique<ModuleSession>(*fixture_, 1);
    screen_ = new TF_RSustentabilidade();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.data()));
    // Key 0 stands for all companies. The four rows expected for 06/03 to 07/03 belong to
    // companies 12, 123 and 1, so with the session's company 1 alone two of them would be missing.
    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
}

void TestFetchProgress::setDates(int fromDay, int toDay) {
    screen_->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(fromDay));
    screen_->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(toDay));
}

// Runs with the window's normal delay, which the test of the long fetch changes and puts back. The
// report must reach its preview without leaving a progress window among the screen's children.
void TestFetchProgress::shortFetchShowsNoWindow() {
    showScreen();
    setDates(6, 7);
    PreviewCounter previews;
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    QTRY_COMPARE(previews.previews, 1);
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 4);
    QVERIFY(!screen_->findChild<FetchProgressWindow*>());
}

void TestFetchProgress::longFetchIsFollowedAndStops_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancelar") << int(ProgressWatcher::Stop::Cancelar);
    QTest::newRow("Esc") << int(ProgressWatcher::Stop::Escape);
    QTest::newRow("the close box") << int(ProgressWatcher::Stop::CloseBox);
}

void TestFetchProgress::longFetchIsFollowedAndStops() {
    QFETCH(int, how);
    // At once, so the fetch outlasts the window's delay on any machine.
    FetchProgressWindow::setShowDelay(0);
    // The delay is shared by the whole program. The guard puts it back on every way out, also when
    // a failed check returns early, so that later tests and rows start from the default.
    const auto restoreDelay =
        qScopeGuard([] { FetchProgressWindow::setShowDelay(FetchProgressWindow::defaultShowDelayMs); });
    showScreen();
    // A run before: its rows are what the screen holds when the next run is stopped.
    setDates(6, 7);
    {
        // The inner block ends this counter and its timer before the next one is made; two at work
        // together would both react to the same previews.
        PreviewCounter previews;
        QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
        QTRY_COMPARE(previews.previews, 1);
    }
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 4);
    const QString before = screen_->data().cds_Relatorio.valueAt(0, 3).asText();

    setDates(5, 7);
    test::ModalMessageCatcher messages;
    PreviewCounter previews;
    // Must be in place before the click, which returns only when the fetch is over. From here on
    // the two timers and the message catcher do their work inside that click.
    ProgressWatcher watcher(static_cast<ProgressWatcher::Stop>(how));
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    // The click returns once the fetch stopped.
    const qint64 latency = watcher.stopped.isValid() ? watcher.stopped.elapsed() : -1;
    qInfo("stopped %lld ms after the stop", latency);
    QVERIFY(watcher.seen);
    QVERIFY(watcher.screenStayed);
    QVERIFY(watcher.textsFit);
    // Compared with the window's own function and then with the literal, so a changed wording
    // shows up. No row count is expected yet at this moment.
    QCOMPARE(watcher.text, FetchProgressWindow::readingText());
    QCOMPARE(watcher.text, QStringLiteral("Lendo os dados do relatório…"));
    QCOMPARE(watcher.buttonText, QStringLiteral("Cancelar"));
    QVERIFY(watcher.busyBar);
    QVERIFY(watcher.stillShownAfterStop); // until the statement has stopped
    // About ten ticks of the 5 ms preview timer, so a preview that opened late after the stop
    // would still be counted.
    QTest::qWait(50);
    QCOMPARE(previews.previews, 0);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
    // The screen as before the click: filters, the earlier rows, no window left, the arrow.
    QVERIFY(!screen_->findChild<FetchProgressWindow*>());
    QCOMPARE(screen_->cxDateEditDataAbateInicial->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(screen_->cxDateEditDataAbateFinal->text(), QStringLiteral("07/03/2024"));
    QVERIFY(screen_->data().cds_Relatorio.active());
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 4);
    QCOMPARE(screen_->data().cds_Relatorio.valueAt(0, 3).asText(), before);
    QCOMPARE(ui::WaitCursor::activeCount(), 0);
    QVERIFY(screen_->isVisible());
    // The guard is free again: the next run goes through.
    setDates(6, 7);
    // The counter is still at 0 and goes to 1 now. The watcher is also still alive, but having
    // seen its window once it leaves this run alone, even though the delay is still 0.
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    QTRY_COMPARE(previews.previews, 1);
    // And the same click on Sair that the fetch kept out now closes the screen.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Sent to the window handle at the button's mapped position, exactly as during the fetch, so
    // the different outcome comes from the screen taking input again.
    QTest::mouseClick(screen_->windowHandle(), Qt::LeftButton, {},
                      screen_->B_Sair->mapTo(screen_.data(), screen_->B_Sair->rect().center()));
    QTRY_VERIFY(!screen_->isVisible());
}

void TestFetchProgress::progressTextCountsRows_data() {
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("expected");
    // No rows give the bare text, one row the singular, and larger counts the plural with a point
    // between each three digits.
    QTest::newRow("none yet") << qint64(0) << "Lendo os dados do relatório…";
    QTest::newRow("one") << qint64(1) << "Lendo os dados do relatório… 1 linha lida";
    QTest::newRow("thousands") << qint64(12345) << "Lendo os dados do relatório… 12.345 linhas lidas";
    QTest::newRow("millions") << qint64(1234567) << "Lendo os dados do relatório… 1.234.567 linhas lidas";
}

void TestFetchProgress::progressTextCountsRows() {
    QFETCH(qint64, rows);
    QFETCH(QString, expected);
    // Sets the decimal comma and the thousands point by hand, so that 12345 reads 12.345 whatever
    // the regional settings of the machine.
    NumberFormat::setSeparators(QLatin1Char(','), QLatin1Char('.'));
    QCOMPARE(FetchProgressWindow::progressText(rows), expected);
    NumberFormat::resetToSystem();
}

// Starts a full QApplication, which the widgets, modal windows and simulated clicks in these tests
// need.
QTEST_MAIN(TestFetchProgress)
#include "tst_fetchprogress.moc"
