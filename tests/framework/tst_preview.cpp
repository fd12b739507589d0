/*
 * Previews a report bound for the screen and inspects the modal dialog from a zero-delay timer,
 * which fires once Preview runs its event loop. The slot keeps guarded pointers and closes the
 * dialog, so that Preview returns and the checks can run.
 */
#include "framework/TCF_Print_Form7.h"
#include "platform/report/Report.h"
#include "platform/report/Viewer.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace r208;

class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheReportModallyAndReleasesTheWindow();
};

void TestPreview::showsTheReportModallyAndReleasesTheWindow() {
    framework::TCF_Print_Form7 screen;
    report::Report report;
    report.setDevice(report::Report::Device::Screen);
    QPointer<QDialog> shown;
    QPointer<report::Viewer> viewer;
    bool ownedByTheScreen = true;
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (shown) {
            viewer = shown->findChild<report::Viewer*>(QStringLiteral("ppViewer1"));
            ownedByTheScreen = shown->parent() == &screen;
            shown->close();
        }
    });
    screen.Preview(&screen, &report);
    QVERIFY(shown);
    QVERIFY(viewer);
    QCOMPARE(viewer->report(), &report);
    QVERIFY(!ownedByTheScreen);
    QCOMPARE(shown->windowTitle(), QStringLiteral("Visualização"));
    // Deferred deletes are delivered here by hand; until then the dialog still exists, which the
    // title check above relies on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown); // released once the pending messages were handled
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
