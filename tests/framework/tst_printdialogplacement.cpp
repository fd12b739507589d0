// Where the print dialogs appear: each is a child of the window that opened it and comes up
// centred over that window, wherever it stands on the screen, never over the screen's middle.
#include "ReportFixture.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "framework/TCF_Print_Form7.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace r208;
using framework::PrintDialog;

namespace {

// The opener stands in the screen's top-left quarter, so that centring over the screen and
// centring over the opener differ by far more than the tolerance.
QRect openerGeometry() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // On a 1920 by 1080 screen at the origin this gives 1280 by 720 at (20, 20). Its centre is
    // (659, 379) and the screen's is (959, 539), so they lie 300 + 160 = 460 pixels apart in
    // manhattan length.
    return {screen.topLeft() + QPoint(20, 20), QSize(screen.width() * 2 / 3, screen.height() * 2 / 3)};
}

struct Placement {
    bool seen = false;
    QString dialogClass;
    QWidget* parent = nullptr;
    QPoint centre;
    QPoint openerCentre;
};

// Records the modal dialog the opener's action brings up and closes it.
void recordAndClose(Placement& placement, const QWidget& opener) {
    // Runs from a timer inside the dialog's own event loop, while the opener's call is still
    // blocked. A failed QVERIFY leaves just this helper, so the caller has to check seen
    // afterwards.
    QWidget* dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    placement.seen = true;
    placement.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
    placement.parent = dialog->parentWidget();
    placement.centre = dialog->frameGeometry().center();
    // Taken while the dialog is open and with the window frames included on both sides, so closing
    // the opener later does not change what is compared.
    placement.openerCentre = opener.frameGeometry().center();
    dialog->close();
}

void placeOpener(QWidget& opener) {
    opener.setWindowState(Qt::WindowNoState);
    opener.setGeometry(openerGeometry());
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
}

} // namespace

class PrintDialogPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void centredOverTheOpener_data();
    void centredOverTheOpener();
};

void PrintDialogPlacementTest::initTestCase() {
    // The rows need a real modal dialog, because recordAndClose looks for the active modal widget.
    PrintDialog::setHandler({});
}

void PrintDialogPlacementTest::centredOverTheOpener_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("report screen's print") << "screen"
                                           << "r208::framework::PrintDialog";
    QTest::newRow("report screen's printer setup") << "setup"
                                                   << "QPrintDialog";
    QTest::newRow("preview's print") << "preview"
                                     << "r208::framework::PrintDialog";
}

void PrintDialogPlacementTest::centredOverTheOpener() {
    QFETCH(QString, opener);
    QFETCH(QString, dialogClass);
    ReportFixture fixture;
    fixture.setRows(60);
    Placement placement;
    // Declared after the fixture, so the window is destroyed before the report it was given.
    std::unique_ptr<QWidget> window;

    if (opener == QLatin1String("preview")) {
        fixture.report->setDevice(report::Report::Device::Screen);
        auto* preview = new framework::TCF_Preview7();
        window.reset(preview);
        // Queued before Execute, which holds the test until the preview closes. The inner timer
        // must likewise be queued before the click, because the click returns after the print
        // dialog has gone.
        QTimer::singleShot(0, preview, [&, preview] {
            placeOpener(*preview);
            QTimer::singleShot(0, preview, [&, preview] { recordAndClose(placement, *preview); });
            QTest::mouseClick(preview->B_Imprime, Qt::LeftButton);
            preview->close();
        });
        preview->Execute(fixture.report.get());
    } else {
        auto* screen = new framework::TCF_Print_Form7();
        window.reset(screen);
        screen->show();
        placeOpener(*screen);
        // Has to be queued first: the call below blocks until this callback closes the dialog.
        QTimer::singleShot(0, screen, [&, screen] { recordAndClose(placement, *screen); });
        if (opener == QLatin1String("setup")) {
            screen->B_ConfiguraClick(screen);
        } else {
            screen->Print(screen, fixture.report.get());
        }
    }
    QVERIFY(placement.seen);
    QCOMPARE(placement.dialogClass, dialogClass);
    QCOMPARE(placement.parent, window.get());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Keeps the test meaningful: were the two centres close together, a dialog centred over the
    // screen would pass as well.
    QVERIFY((placement.openerCentre - screenCentre).manhattanLength() > 40);
    const QPoint offset = placement.centre - placement.openerCentre;
    // The tolerance absorbs rounding: an offset of (2, -2) sums to 4 and passes, (3, 2) sums to 5
    // and fails.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("dialog centre off by (%1, %2)").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(PrintDialogPlacementTest)
#include "tst_printdialogplacement.moc"
