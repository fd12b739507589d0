/*
 * Simulates clicks, shortcut keys and menu actions on the report screen and checks what surrounds
 * a run: pending edits, focus, the wait cursor, repeated clicks, errors and unfinished dates. A
 * subclass replaces both run handlers with one recorder, and its behaviour setting decides how the
 * run ends. A simulated click returns once its handler has ended, so the tests read the recorded
 * lists straight afterwards. Whatever must act inside a modal window or nested loop is queued on a
 * timer, or a message catcher is created, before the click that blocks.
 */
#include "framework/TCF_Print_Form7.h"
#include "framework/TNumEdit.h"
#include "platform/core/Abort.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "platform/ui/WaitCursor.h"
#include "support/ScreenshotPath.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace r208;
using namespace r208::framework;

namespace {

// A report screen with a text filter and a page-number filter, whose run records what it saw.
class ReportScreen : public TCF_Print_Form7 {
public:
    // Record returns normally, while Throw and Abort leave by exception straight away. The
    // remaining three run an event loop inside the handler, and WarnThenAbort then leaves by
    // exception too.
    enum class Behaviour { Record, Throw, Abort, NestedLoopWithSecondClick, WarnThenAbort, ModalWindow };

    ReportScreen() {
        filter->setGeometry(10, 60, 120, 22);
        number->setGeometry(10, 90, 80, 22);
        number->SetDecimals(0);
        date->setGeometry(10, 120, 85, 21);
        // The committed values change when a box is left, not while typing. A run therefore sees
        // the typed text just if the screen takes the focus away before calling the handler.
        connect(filter, &QLineEdit::editingFinished, this, [this] { committedFilter = filter->text(); });
        connect(number, &TNumEdit::OnExit, this, [this] { committedNumber = number->Value(); });
    }

    // Both buttons end in the same recorder, so the Sender is the one thing that tells the runs
    // apart.
    void B_VisualizaClick(QObject* Sender) override { run(Sender); }
    void B_ImprimeClick(QObject* Sender) override { run(Sender); }

    // Creation order sets the tab order, so the filter comes first among these three boxes; the
    // Enter check in noControlFocusedWhenTheScreenIsActiveAgain counts on that. The screen, as
    // parent, deletes them.
    QLineEdit* filter = new QLineEdit(this);
    TNumEdit* number = new TNumEdit(this);
    ui::DateEditor* date = new ui::DateEditor(this);
    Behaviour behaviour = Behaviour::Record;
    QList<QObject*> senders;
    QString committedFilter;
    double committedNumber = 0;
    QStringList filterSeenByRun;
    QList<QWidget*> focusDuringRun;
    // The override cursor's shape during the run and inside a modal window it opened; -1: none.
    QList<int> cursorDuringRun;
    QList<int> cursorInModalWindow;

private:
    static int overrideShape() {
        const QCursor* cursor = QApplication::overrideCursor();
        // Qt::ArrowCursor has the value 0, so -1 keeps "no override cursor" distinct from an
        // overriding arrow.
        return cursor ? int(cursor->shape()) : -1;
    }

    void run(QObject* Sender) {
        // Recorded before the switch, so a run that ends in an exception is counted as well.
        senders << Sender;
        filterSeenByRun << committedFilter;
        focusDuringRun << QApplication::focusWidget();
        cursorDuringRun << overrideShape();
        switch (behaviour) {
        case Behaviour::WarnThenAbort:
            // Like the date-order warning: a message box, then the silent end of the run.
            QTimer::singleShot(0, this, [this] { cursorInModalWindow << overrideShape(); });
            // Blocks until the box is closed. The timer above was queued first so that it fires in
            // the box's loop and reads the cursor the user would see there.
            ui::MessageBoxes::warning(this, QStringLiteral("Atenção!"));
            throw Abort();
        case Behaviour::Throw:
            throw Error(QStringLiteral("Falha ao ler os dados"));
        case Behaviour::Abort:
            throw Abort();
        case Behaviour::NestedLoopWithSecondClick: {
            // Changed before the loop starts: if a nested click did get through, it would add one
            // more sender and return, not open another loop. It also makes the click after this
            // run a plain one.
            behaviour = Behaviour::Record;
            // Like a print that lets window messages through: clicks arrive meanwhile.
            QEventLoop loop;
            QTimer::singleShot(0, this, [this] { QTest::mouseClick(B_Imprime, Qt::LeftButton); });
            QTimer::singleShot(0, this, [this] { QTest::mouseClick(B_Visualiza, Qt::LeftButton); });
            // Both clicks are due at once and the loop ends after 30 ms, so they arrive while the
            // outer run is still on the stack. One hits the button that started the run, the other
            // its neighbour.
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
            break;
        }
        case Behaviour::ModalWindow: {
            // Like the preview: a modal window of its own, closed by the user.
            QDialog preview(this);
            auto* box = new QLineEdit(&preview);
            // Queued before exec, which blocks. Giving the line edit the focus moves it into the
            // preview, so closing the preview makes Qt choose a focus for the screen again, the
            // moment the focus test is about.
            QTimer::singleShot(0, &preview, [this, &preview, box] {
                cursorInModalWindow << overrideShape();
                if (QTest::qWaitForWindowActive(&preview)) {
                    box->setFocus();
                }
                preview.close();
            });
            preview.exec();
            break;
        }
        case Behaviour::Record:
            break;
        }
    }
};

// After a run no control of the screen has the focus: nothing, or the window itself.
bool noControlFocused(const QWidget& screen) {
    const QWidget* focused = QApplication::focusWidget();
    return focused == nullptr || focused == &screen;
}

} // namespace

class TestPrintForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolBarAndMenu();
    void screenshotOfTheBareWindow();
    void bareScreenButtonsDoNothing();
    void runCommitsTheHalfTypedValueAndLeavesNoFocus();
    void secondClickDuringARunIsRefused();
    void noControlFocusedWhenTheScreenIsActiveAgain();
    void handlerThatThrowsIsShownAndTheScreenStaysOpen();
    void handlerThatAbortsEndsSilently();
    void oneHandlerTellsTheButtonsApartBySender();
    void sairCloses();
    void popupMenuIsInertUntilAttached();
    void waitCursorFromClickToModalWindow_data();
    void waitCursorFromClickToModalWindow();
    void dateBoxHoldingNoDateStopsTheRun_data();
    void dateBoxHoldingNoDateStopsTheRun();
};

void TestPrintForm::toolBarAndMenu() {
    TCF_Print_Form7 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Relatorio"));
    // The size is compared before show, so it is the form's own and not one the window system
    // adjusted.
    QCOMPARE(form.size(), QSize(481, 199));
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    struct Button {
        const char* name;
        QString caption;
        QString hint;
        int left;
    };
    // The left edges follow from the 65 pixel width: 5 + 65 = 70 starts the second button, 70 + 65
    // = 135 the divider, and 135 + 8 = 143 the last button.
    const QList<Button> buttons{
        {"B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"), 5},
        {"B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), 70},
        {"B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), 143}};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const Button& expected : buttons) {
        auto* button = form.findChild<QToolButton*>(QLatin1String(expected.name));
        QVERIFY2(button, expected.name);
        QCOMPARE(button->text(), expected.caption);
        QCOMPARE(button->toolTip(), expected.hint);
        QCOMPARE(button->size(), QSize(65, 26));
        QCOMPARE(button->x(), expected.left);
        QVERIFY(button->font().bold());
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    }
    auto* divider = form.findChild<QWidget*>(QStringLiteral("Template_Separator2"));
    QVERIFY(divider);
    QCOMPARE(divider->geometry().left(), 135);
    QCOMPARE(divider->width(), 8);

    // The printer set-up dialog is built when asked for, with page numbers on.
    QVERIFY(!form.findChild<QPrintDialog*>());
    // Both keep these defaults if no print dialog comes up, so the comparisons after the call fail
    // in that case too.
    bool pageRange = false;
    QString shownName;
    // B_ConfiguraClick blocks while its dialog is open, so the inspection and the reject that ends
    // it are queued beforehand.
    QTimer::singleShot(0, &form, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            shownName = dialog->objectName();
            pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            dialog->reject();
        }
    });
    form.B_ConfiguraClick(&form);
    QCOMPARE(shownName, QStringLiteral("PrintDialog1"));
    QVERIFY(pageRange);

    auto* menu = form.findChild<QMenu*>(QStringLiteral("Print_PopupMenu"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 4);
    // N2 is the separator, which is why its caption and shortcut are empty in the two lists that
    // follow.
    const QStringList names{QStringLiteral("Visualiza1"), QStringLiteral("Imprime1"), QStringLiteral("N2"),
                            QStringLiteral("Sair1")};
    const QStringList captions{QStringLiteral("&Visualiza"), QStringLiteral("&Imprime"), QString(),
                               QStringLiteral("&Sair")};
    const QList<QKeySequence> shortcuts{QKeySequence(Qt::CTRL | Qt::Key_I),
                                        QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(),
                                        QKeySequence(Qt::CTRL | Qt::Key_F4)};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->shortcut(), shortcuts[i]);
    }
    QVERIFY(items[2]->isSeparator());
    // With the default policy Qt does not list the window's actions on a right click, nor emit a
    // signal asking for a menu. The popup menu exists but is not hooked up.
    QCOMPARE(form.contextMenuPolicy(), Qt::DefaultContextMenu);
}

void TestPrintForm::screenshotOfTheBareWindow() {
    TCF_Print_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Grabbing leaves out the window frame, so the coordinates count from the client area. The
    // last button ends at 143 + 65 = 208, so x = 300 hits bare strip.
    const QImage image = form.grab().toImage();
    QVERIFY(image.save(screenshotPath(QStringLiteral("TCF_Print_Form7.png"))));
    QCOMPARE(image.pixelColor(300, 10), QColor(Qt::white));   // the tool strip
    QVERIFY(image.pixelColor(300, 100) != QColor(Qt::white)); // the window's face
}

void TestPrintForm::bareScreenButtonsDoNothing() {
    // Created before the clicks, so that a message box from an empty handler would be recorded and
    // fail the last check.
    test::ModalMessageCatcher catcher;
    TCF_Print_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(catcher.texts.isEmpty());
}

void TestPrintForm::runCommitsTheHalfTypedValueAndLeavesNoFocus() {
    // Fixes the separators for the numeric box, so the outcome does not depend on the machine's
    // locale. They are process-wide, hence the reset at the end.
    NumberFormat::setSeparators(QChar(u','), QChar(u'.'));
    ReportScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.filter->setFocus();
    QTest::keyClicks(screen.filter, QStringLiteral("Filial"));
    // A tool button does not take the focus on a click by default, so the filter would keep it and
    // its text would stay uncommitted. The screen has to clear the focus itself, before the
    // handler runs.
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    QCOMPARE(screen.filterSeenByRun, QStringList{QStringLiteral("Filial")});
    QCOMPARE(screen.focusDuringRun, QList<QWidget*>{nullptr});
    QVERIFY(noControlFocused(screen));
    // Clearing the focus must not cost the window its activation, or later keys would not reach
    // it.
    QVERIFY(screen.isActiveWindow());

    // The numeric box commits too.
    screen.number->setFocus();
    QTest::keyClicks(screen.number, QStringLiteral("42"));
    QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
    QCOMPARE(screen.committedNumber, 42.0);
    // One run per click: leaving a box commits its value but starts nothing.
    QCOMPARE(screen.senders.size(), 2);
    QVERIFY(noControlFocused(screen));
    NumberFormat::resetToSystem();
}

void TestPrintForm::noControlFocusedWhenTheScreenIsActiveAgain() {
    ReportScreen screen;
    screen.behaviour = ReportScreen::Behaviour::ModalWindow;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Gives Qt a control it could return the focus to. Without it the checks below would pass even
    // if the screen did nothing.
    screen.filter->setFocus();
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    // The screen active again once the modal window has gone.
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QVERIFY2(noControlFocused(screen), qPrintable(QApplication::focusWidget()->objectName()));

    // Another program's window comes and goes.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QVERIFY(noControlFocused(screen));

    // Enter then starts the tab order, as before any control had the focus.
    QTest::keyClick(&screen, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.filter);
}

void TestPrintForm::secondClickDuringARunIsRefused() {
    test::ModalMessageCatcher catcher;
    ReportScreen screen;
    screen.behaviour = ReportScreen::Behaviour::NestedLoopWithSecondClick;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    // The two clicks made inside the loop left no trace: neither a second run nor a message.
    QCOMPARE(screen.senders, QList<QObject*>{screen.B_Visualiza});
    QVERIFY(catcher.texts.isEmpty());
    // The run is over: the next click runs.
    QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
    QCOMPARE(screen.senders, (QList<QObject*>{screen.B_Visualiza, screen.B_Imprime}));
}

void TestPrintForm::handlerThatThrowsIsShownAndTheScreenStaysOpen() {
    test::ModalMessageCatcher catcher;
    ReportScreen screen;
    screen.behaviour = ReportScreen::Behaviour::Throw;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // The exception must be caught by the screen before it reaches Qt's event dispatch, which does
    // not support exceptions passing through it. The second click shows that the screen still
    // accepts runs.
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
    QCOMPARE(screen.senders.size(), 2); // the flag was reset after the error
    QCOMPARE(catcher.texts,
             (QStringList{QStringLiteral("Falha ao ler os dados"), QStringLiteral("Falha ao ler os dados")}));
    QVERIFY(screen.isVisible());
}

void TestPrintForm::handlerThatAbortsEndsSilently() {
    test::ModalMessageCatcher catcher;
    ReportScreen screen;
    screen.behaviour = ReportScreen::Behaviour::Abort;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    // Repeating the same button shows that an Abort also ends the running state; otherwise this
    // click would be refused and one sender recorded.
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    QCOMPARE(screen.senders.size(), 2);
    QVERIFY(catcher.texts.isEmpty());
    QVERIFY(screen.isVisible());
}

void TestPrintForm::oneHandlerTellsTheButtonsApartBySender() {
    ReportScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Triggering is synchronous. The handler receives the matching button and not the menu action,
    // so comparing the Sender with the two buttons is enough for menu runs as well.
    screen.Visualiza1->trigger();
    screen.Imprime1->trigger();
    QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier); // the caption's accelerator animates a click
    // The first two senders are already there. The third follows when the animated button is
    // released a moment later, so the comparison is retried until it arrives.
    QTRY_COMPARE(screen.senders, (QList<QObject*>{screen.B_Visualiza, screen.B_Imprime, screen.B_Imprime}));
}

void TestPrintForm::sairCloses() {
    TCF_Print_Form7 form;
    // Queued before exec, because the click has to arrive inside the modal loop. Without it exec
    // would not return.
    QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.B_Sair, Qt::LeftButton); });
    form.exec();
    QVERIFY(!form.isVisible());

    // The same form is shown again, this time without a modal loop, so closing has to work for
    // both ways of opening it.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Sair1->trigger();
    QVERIFY(!form.isVisible());
}

void TestPrintForm::popupMenuIsInertUntilAttached() {
    ReportScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.filter->setFocus();
    // An action's shortcut works once the action belongs to a widget in the active window, and
    // being in a hidden popup menu is not enough. Ctrl+F4 would close the screen, hence the
    // visibility check.
    QTest::keyClick(screen.filter, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(screen.filter, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(screen.filter, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(screen.senders.isEmpty());
    QVERIFY(screen.isVisible());
    QVERIFY(!screen.Print_PopupMenu->isVisible());

    // A screen that attaches the menu gets its shortcut keys, through the same guard.
    screen.addActions(screen.Print_PopupMenu->actions());
    screen.filter->setFocus();
    QTest::keyClick(screen.filter, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(screen.senders, QList<QObject*>{screen.B_Imprime});
}

void TestPrintForm::waitCursorFromClickToModalWindow_data() {
    // The enum travels as an int, a type the test data tables know without registration; the test
    // casts it back. The cursor list and message count are what a single click should produce.
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QList<int>>("cursorsInModalWindows");
    QTest::addColumn<int>("messages");
    const int arrow = Qt::ArrowCursor;
    QTest::newRow("run completes") << int(ReportScreen::Behaviour::Record) << QList<int>{} << 0;
    QTest::newRow("error") << int(ReportScreen::Behaviour::Throw) << QList<int>{} << 1;
    QTest::newRow("cancel") << int(ReportScreen::Behaviour::Abort) << QList<int>{} << 0;
    QTest::newRow("warning, then cancel")
        << int(ReportScreen::Behaviour::WarnThenAbort) << QList<int>{arrow} << 1;
    QTest::newRow("modal window") << int(ReportScreen::Behaviour::ModalWindow) << QList<int>{arrow} << 0;
}

void TestPrintForm::waitCursorFromClickToModalWindow() {
    QFETCH(int, behaviour);
    QFETCH(QList<int>, cursorsInModalWindows);
    QFETCH(int, messages);
    test::ModalMessageCatcher catcher;
    ReportScreen screen;
    screen.behaviour = static_cast<ReportScreen::Behaviour>(behaviour);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // A cursor left over from before would make the checks after the clicks meaningless.
    QVERIFY(!QApplication::overrideCursor());
    for (QToolButton* button : {screen.B_Visualiza, screen.B_Imprime}) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Read from the newest entry, so it belongs to the click just made. It was recorded inside
        // the handler, when the wait cursor must already be set.
        QCOMPARE(screen.cursorDuringRun.last(), int(Qt::WaitCursor));
        // Restored on every path: no cursor left on Qt's stack, no wait cursor counted.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(ui::WaitCursor::activeCount(), 0);
    }
    QCOMPARE(screen.cursorDuringRun.size(), 2);
    // Two buttons mean two runs, so the expectations for one run are doubled. For the warning row
    // that is two arrows and 2 * 1 = 2 messages; for a plain run both stay empty.
    QCOMPARE(screen.cursorInModalWindow, cursorsInModalWindows + cursorsInModalWindows);
    QCOMPARE(catcher.texts.size(), 2 * messages);
}

void TestPrintForm::dateBoxHoldingNoDateStopsTheRun_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("runs");
    // Digits are typed without separators, day first. An empty box counts as no restriction and
    // lets the run go on, while 31 February does not exist and 0503 lacks its year, so both stop
    // it.
    QTest::newRow("a date") << "05032026" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("31/02/2026") << "31022026" << false;
    QTest::newRow("half typed") << "0503" << false;
}

void TestPrintForm::dateBoxHoldingNoDateStopsTheRun() {
    QFETCH(QString, typed);
    QFETCH(bool, runs);
    test::ModalMessageCatcher catcher;
    ReportScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.date->setFocus();
    // For the empty row this sends no keys, so the box is focused and left untouched.
    QTest::keyClicks(screen.date, typed);
    QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
    // The refusal comes before the handler: a stopped run leaves no sender at all, not a recorded
    // run that was cut short.
    QCOMPARE(screen.senders.size(), runs ? 1 : 0);
    // One message, said when the box was left; the run then ends without a second one.
    QTest::qWait(30);
    QTRY_COMPARE(catcher.texts.size(), runs ? 0 : 1);
    if (!runs) {
        QCOMPARE(catcher.texts.first(), screen.date->invalidDateMessage());
        // The focus goes back to the faulty box, possibly a little later, so the check retries.
        // Asking the screen, not the application, gives its focus child even when its window is
        // not active.
        QTRY_COMPARE(screen.focusWidget(), screen.date);
    }
    // Holds for the stopped runs too: refusing must not leave a wait cursor behind.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
