// The multi-choice search dialog on a small embedded database, driven from inside its modal
// loop as a user drives it.
#include "platform/db/ClientDataSet.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "search/HostLookUps.h"
#include "search/SearchSession.h"
#include "search/SelectionGridModel.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using r208::search::SelectionGridModel;
using r208::search::TF_PesquisaGlobal7Report;
using Result = std::optional<QStringList>;

namespace {

// Each statement under test is a select list followed by this text, with a WHERE added where fewer
// rows are wanted. The expected lists below rest on its eight rows, ID 1 to 8: 3 and 5 are
// inactive, and 8 has a null NOME, so a search on NOME drops it while a search on CIDADE keeps it.
const QString fromTable = QStringLiteral(" FROM TALIX_VEN.PESQUISA_TESTE");

// Joins the listed IDs in row order, as in "1,2,4". A closed dataset gives an empty string, the
// same as an open one without rows, so a test that must tell the two apart checks active() itself.
QString ids(TF_PesquisaGlobal7Report& dialog) {
    QStringList found;
    if (dialog.cdsMain.active()) {
        const int id = dialog.cdsMain.fieldByName(QStringLiteral("ID")).index();
        for (int row = 0; row < dialog.cdsMain.recordCount(); ++row) {
            found << dialog.cdsMain.valueAt(row, id).asText();
        }
    }
    return found.join(QLatin1Char(','));
}

// Gives one digit per row, so "10100" means that the first and third rows are marked. Unlike
// ids(), it does not ask whether the dataset is open, and the statement must have a SEL column.
// The recNo checks that follow a call rely on this loop leaving the current record where it was.
QString marks(TF_PesquisaGlobal7Report& dialog) {
    QString found;
    const int sel = dialog.cdsMain.fieldByName(QStringLiteral("SEL")).index();
    for (int row = 0; row < dialog.cdsMain.recordCount(); ++row) {
        found += dialog.cdsMain.valueAt(row, sel).asText();
    }
    return found;
}

// Reads column 1, the first data column, because column 0 holds the check box. Rows count from 0
// here while recNo counts from 1, so record 4 is row 3.
QColor textColour(TF_PesquisaGlobal7Report& dialog, int row) {
    return dialog.cxGrid1DBTableView1->index(row, 1).data(Qt::ForegroundRole).value<QColor>();
}

// Clicks the check box as a user would, which toggles it: a second tick on the same row clears the
// mark. The column must be visible, since a hidden one has no rectangle to click, so the look-up
// must use multiple selection. The click also makes that row the current one.
void tick(TF_PesquisaGlobal7Report& dialog, int row) {
    QTableView* grid = dialog.cxGrid1;
    const QRect cell =
        grid->visualRect(dialog.cxGrid1DBTableView1->index(row, SelectionGridModel::checkColumn));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A click, then the double-click the window system makes of a second one.
void doubleClick(QTableView* grid, const QModelIndex& index) {
    // visualRect gives viewport coordinates, so both the click and the double-click go to the
    // viewport and not to the table view itself.
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QMouseEvent second(QEvent::MouseButtonDblClick, centre, grid->viewport()->mapToGlobal(centre),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, which is why the event can live on the
    // stack. A posted event would have to be on the heap and would arrive only later.
    QApplication::sendEvent(grid->viewport(), &second);
}

// Waits until the search on show has run and nothing stands over the dialog. That search is
// posted when the dialog shows; delivering it here runs it now if it has not run yet. A message
// box it opened is answered by the catcher on the catcher's own timer, so the dialog is ready
// only once it is again the top modal window, however long the box takes. The offscreen platform
// gives the activation back to no window when a box closes, as a window manager would to the
// dialog, so the dialog is activated again.
bool showStepDone(TF_PesquisaGlobal7Report* dialog) {
    QCoreApplication::sendPostedEvents(dialog);
    // The wait also ends when the dialog is no longer visible, so a look-up that closed itself
    // does not use up the whole time limit.
    const bool onTop = QTest::qWaitFor(
        [dialog] { return !dialog->isVisible() || QApplication::activeModalWidget() == dialog; });
    // False covers both a message box that never went away and a dialog that its own search has
    // closed. The caller then skips the script.
    if (!onTop || !dialog->isVisible()) {
        return false;
    }
    if (!dialog->isActiveWindow()) {
        dialog->activateWindow();
    }
    return QTest::qWaitForWindowActive(dialog);
}

// Counts the times a window is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += event->type() == QEvent::Show ? 1 : 0;
        // The base class returns false, which lets the event go on to the window; returning true
        // would swallow it and change what is being tested.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// QTest runs init before and cleanup after each test, and for each row of a _data table, so every
// run starts with a new dialog that has default parameters. Tests that open the dialog twice do so
// on purpose, to see what the first look-up leaves behind.
class TestPesquisaGlobal7Report : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void createdWithDefaults();
    void ativoInsideInativoTurnsTheFilterOn();
    void firstShowListsActiveRowsWithAWord();
    void stateCheckBoxes();
    void rowColours();
    void rowColoursWithoutAnActiveFlag();
    void oneRowLeftByACheckBoxStaysAndReturnsUnmarked();
    void searchLeavingOneRowClosesAtOnce_data();
    void searchLeavingOneRowClosesAtOnce();
    void narrowedToOneRowByTheDialogStaysOpen_data();
    void narrowedToOneRowByTheDialogStaysOpen();
    void ticksSurviveMinimiseRestoreAndReshow();
    void noRowMarkedGivesAnEmptyList();
    void doubleClickReturnsTheRowWithTheMarkedOnes();
    void selectionCommandsReturnToTheRememberedRow();
    void withoutMultipleSelection_data();
    void withoutMultipleSelection();
    void secondLookUpShowsAllItsColumns();
    void cancelResetsAndTheNextOpenFailsSilently();
    void failuresEndTheLookUpQuietly_data();
    void failuresEndTheLookUpQuietly();
    void nullValueEndsTheListWhereItStands();
    void hostLookUpOfProductionLines();

private:
    // Sets the parameters, opens the look-up and runs script once the first search has run;
    // a failed check cancels the dialog.
    Result openWhile(const std::function<void(TF_PesquisaGlobal7Report&)>& script, const QString& sql,
                     bool multiple, int defaultField = 2);

    // Owned here and shared by all the tests. It exists from initTestCase to cleanupTestCase, so
    // it is there before the first dialog is made and is deleted only after cleanup has destroyed
    // the last one.
    SearchSession* session = nullptr;
    std::unique_ptr<TF_PesquisaGlobal7Report> dialog;
};

void TestPesquisaGlobal7Report::initTestCase() {
    session = new SearchSession();
}

void TestPesquisaGlobal7Report::init() {
    dialog = std::make_unique<TF_PesquisaGlobal7Report>();
}

void TestPesquisaGlobal7Report::cleanup() {
    // Destroying the dialog also drops single-shot timers that have it as their context and have
    // not fired, so a look-up that ended without being shown leaves no call for the next test.
    dialog.reset();
}

void TestPesquisaGlobal7Report::cleanupTestCase() {
    delete session;
}

// Open() returns only when the look-up is over, so the script has to be set up beforehand, on a
// timer that fires inside the modal loop. If the first search closes the dialog, the script is not
// called at all; tests that depend on this keep a flag to see whether it ran.
Result TestPesquisaGlobal7Report::openWhile(const std::function<void(TF_PesquisaGlobal7Report&)>& script,
                                            const QString& sql, bool multiple, int defaultField) {
    dialog->parametrosPesquisa.Sql = sql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    dialog->parametrosPesquisa.DefaultField = defaultField;
    TF_PesquisaGlobal7Report* shown = dialog.get();
    bool leftOpen = false;
    QTimer::singleShot(1, shown, [shown, script, &leftOpen] {
        if (shown->isVisible() && showStepDone(shown)) {
            // A failed QCOMPARE or QVERIFY returns from the script alone. Control still comes back
            // here, and the reject below ends the modal loop, so a failing check cannot hang the
            // run.
            script(*shown);
        }
        // Must be read before the reject, which hides the dialog. A script is expected to close
        // the dialog itself, by OK, Return, a double-click or a reject.
        leftOpen = shown->isVisible();
        if (leftOpen) {
            shown->reject();
        }
    });
    const Result result = dialog->Open();
    // After a failed check the dialog is normally still open, because the script stopped early.
    // Adding this message then would only hide the real cause, so it is given when nothing else
    // has failed.
    if (leftOpen && !QTest::currentTestFailed()) {
        QTest::qFail("The look-up was still open after its script", __FILE__, __LINE__);
    }
    return result;
}

// These are also the values that the parameters go back to after a look-up, as
// cancelResetsAndTheNextOpenFailsSilently checks. The ResultField of the parameters and the one of
// the dialog are separate: the first starts at 1, the second at 0.
void TestPesquisaGlobal7Report::createdWithDefaults() {
    const r208::search::TParametrosPesquisa& p = dialog->parametrosPesquisa;
    QCOMPARE(p.Sql, QString());
    QCOMPARE(p.ResultField, QVariant(1));
    QCOMPARE(p.DefaultField, QVariant(2));
    QCOMPARE(p.DefaultOperator, QVariant(3));
    QCOMPARE(p.nomeCampoAtivo, QString());
    QCOMPARE(p.Style, r208::search::pgWordSearch);
    QCOMPARE(p.utilizaMultiplasSelecao, false);
    QCOMPARE(dialog->ResultField, 0);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pesquisa "));
}

// The statement has no ATIVO column, but the text ATIVO occurs inside INATIVO, and that is enough
// to set nomeCampoAtivo and show the state panel. The filtered search then fails with one message
// box, the dataset stays closed, and the dialog remains open until it is rejected.
void TestPesquisaGlobal7Report::ativoInsideInativoTurnsTheFilterOn() {
    r208::test::ModalMessageCatcher messages;
    const Result result = openWhile(
        [&messages](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(d.parametrosPesquisa.nomeCampoAtivo, QStringLiteral("ATIVO"));
            QVERIFY(d.pnlAtivo->isVisible());
            // The filter needs a column named ATIVO, which this statement lacks.
            QCOMPARE(d.query.lines().constLast(), QStringLiteral("AND ATIVO = 1"));
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY(!d.cdsMain.active());
            QVERIFY(d.isVisible());
            d.reject();
        },
        QStringLiteral("SELECT ID, NOME, 0 INATIVO") + fromTable, false);
    QVERIFY(!result);
}

void TestPesquisaGlobal7Report::firstShowListsActiveRowsWithAWord() {
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QVERIFY(d.chkAtivos->isChecked());
            QVERIFY(!d.chkInativos->isChecked());
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("NOME"));
            QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
            QCOMPARE(QApplication::focusWidget(), d.Word_Search);
            // Of the eight rows, 3 and 5 go because only active ones are ticked, and 8 goes
            // because its NOME is null and so does not match even an empty word.
            QCOMPARE(ids(d), QStringLiteral("1,2,4,6,7"));
            QCOMPARE(d.cdsMain.recNo(), 1);
            QCOMPARE(d.Tag, 1);
            d.reject();
        },
        QStringLiteral("SELECT ID, NOME, ATIVO") + fromTable, false);
    QVERIFY(!result);
}

// Searches on CIDADE, so row 8, which has no NOME, is listed here. The last line of the query
// shows the filter for each state: 1 for active, 0 for inactive, and an empty line when both boxes
// are ticked.
void TestPesquisaGlobal7Report::stateCheckBoxes() {
    r208::test::ModalMessageCatcher messages;
    openWhile(
        [&messages](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(ids(d), QStringLiteral("1,2,4,6,7,8"));
            QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
            QCOMPARE(messages.texts,
                     QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
            QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
            QCOMPARE(messages.buttonCounts, QList<int>{1});
            // With neither state ticked the dialog only gives the message; the listing from before
            // stays as it was.
            QCOMPARE(ids(d), QStringLiteral("1,2,4,6,7,8"));
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
            // The first box stayed unticked after the message, so ticking the second lists the
            // inactive rows alone and not all eight.
            QCOMPARE(ids(d), QStringLiteral("3,5"));
            QCOMPARE(d.query.lines().constLast(), QStringLiteral("AND ATIVO = 0"));
            QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7,8"));
            QCOMPARE(d.query.lines().constLast(), QString());
            QCOMPARE(messages.texts.size(), 1);
            d.reject();
        },
        QStringLiteral("SELECT ID, CIDADE, ATIVO") + fromTable, false);
}

void TestPesquisaGlobal7Report::rowColours() {
    openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7,8"));
            // Record 4 is row 3, an active row between the two inactive ones, rows 2 and 4. One
            // listing thus shows all three colours: white for the current row, red for the
            // inactive ones and black for the others.
            d.cdsMain.setRecNo(4);
            for (int row = 0; row < 8; ++row) {
                const bool inactive = row == 2 || row == 4;
                const QColor expected = row == 3   ? QColor(Qt::white)
                                        : inactive ? QColor(Qt::red)
                                                   : QColor(Qt::black);
                QCOMPARE(textColour(d, row), expected);
            }
            QCOMPARE(d.cxGrid1DBTableView1->index(3, 2).data(Qt::BackgroundRole).value<QColor>(),
                     QColor(10, 36, 106));
            // An inactive row differs by its text colour only; the dark background belongs to the
            // current row.
            QVERIFY(!d.cxGrid1DBTableView1->index(2, 2).data(Qt::BackgroundRole).isValid());
            QVERIFY(d.cxGrid1->isColumnHidden(SelectionGridModel::activeColumn));
            d.reject();
        },
        QStringLiteral("SELECT ID, CIDADE, ATIVO") + fromTable, false);
}

// Without the text ATIVO in the statement there is no state panel and no filter, so all eight rows
// are listed. Rows 2 and 4, red in rowColours, are black here because nothing says that they are
// inactive.
void TestPesquisaGlobal7Report::rowColoursWithoutAnActiveFlag() {
    openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QVERIFY(!d.pnlAtivo->isVisible());
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7,8"));
            d.cdsMain.setRecNo(2);
            for (int row = 0; row < 8; ++row) {
                QCOMPARE(textColour(d, row), row == 1 ? QColor(Qt::white) : QColor(Qt::black));
            }
            d.reject();
        },
        QStringLiteral("SELECT ID, CIDADE, SEQ") + fromTable, false);
}

// A search that the user starts from a check box may leave one row without closing the dialog.
// When OK is then pressed, that single row is returned although its mark is 0, whereas
// noRowMarkedGivesAnEmptyList shows that several unmarked rows return nothing.
void TestPesquisaGlobal7Report::oneRowLeftByACheckBoxStaysAndReturnsUnmarked() {
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(ids(d), QStringLiteral("1,2"));
            // The inactive box is ticked before the active one is cleared. In the other order both
            // would be off for a moment, which brings up the message box seen in stateCheckBoxes.
            // The listing goes from 1,2 to 1,2,3 and then to 3.
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
            QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(ids(d), QStringLiteral("3"));
            QCOMPARE(marks(d), QStringLiteral("0"));
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        QStringLiteral("SELECT 0 SEL, ID, NOME, ATIVO") + fromTable + QStringLiteral(" WHERE ID <= 3"), true);
    QCOMPARE(result, Result(QStringList{"3"}));
}

void TestPesquisaGlobal7Report::searchLeavingOneRowClosesAtOnce_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("on show, multiple selection, unmarked")
        << QStringLiteral("SELECT 0 SEL, ID, NOME") + fromTable + QStringLiteral(" WHERE ID = 2") << true
        << "" << QStringList{"2"};
}

void TestPesquisaGlobal7Report::searchLeavingOneRowClosesAtOnce() {
    QFETCH(QString, sql);
    QFETCH(bool, multiple);
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    dialog->Word_Search->setText(word);
    bool scriptRan = false;
    // Installed before Open, so that even a brief showing would be counted.
    ShowCounter shows(dialog.get());
    const Result result =
        openWhile([&scriptRan](TF_PesquisaGlobal7Report&) { scriptRan = true; }, sql, multiple);
    QVERIFY(!scriptRan);
    QCOMPARE(shows.count, 0); // a statement of one row is answered without showing the dialog
    QCOMPARE(result, Result(expected));
}

// In both rows the statement itself gives several rows and something in the dialog cuts them to
// one: the word "pequeno" leaves 3, and the filter on active rows leaves 2 out of 2 and 3. This is
// what sets them apart from searchLeavingOneRowClosesAtOnce, where the statement has a single row.
void TestPesquisaGlobal7Report::narrowedToOneRowByTheDialogStaysOpen_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("listed");
    QTest::newRow("the word kept from before") << QStringLiteral("SELECT ID, NOME") + fromTable << "pequeno"
                                               << "3";
    QTest::newRow("the state filter") << QStringLiteral("SELECT 0 SEL, ID, NOME, ATIVO") + fromTable +
                                             QStringLiteral(" WHERE ID BETWEEN 2 AND 3")
                                      << ""
                                      << "2";
}

void TestPesquisaGlobal7Report::narrowedToOneRowByTheDialogStaysOpen() {
    QFETCH(QString, sql);
    QFETCH(QString, word);
    QFETCH(QString, listed);
    dialog->Word_Search->setText(word);
    // Twice: the second opening, with the same word kept, is no more locked out than the first.
    for (int opening = 0; opening < 2; ++opening) {
        bool shown = false;
        const Result result = openWhile(
            [&](TF_PesquisaGlobal7Report& d) {
                shown = true;
                QCOMPARE(ids(d), listed);
                QCOMPARE(d.cdsMain.recNo(), 1);
                QCOMPARE(QApplication::focusWidget(), d.Word_Search);
                // The kept word is selected as a whole, so the one Delete key below clears all of
                // it.
                QCOMPARE(d.Word_Search->selectedText(), word);
                // The user can now widen the listing: a cleared word, or the other state ticked.
                if (d.chkInativos->isVisible()) {
                    QTest::mouseClick(d.chkInativos, Qt::LeftButton);
                } else {
                    QTest::keyClick(d.Word_Search, Qt::Key_Delete);
                    QTest::keyClick(d.Word_Search, Qt::Key_Return);
                }
                QVERIFY(d.isVisible());
                QVERIFY(d.cdsMain.recordCount() > 1);
                QTest::mouseClick(d.B_OK, Qt::LeftButton);
            },
            sql, sql.contains(QStringLiteral("0 SEL")));
        QVERIFY(shown);
        // Only the presence of a list is checked. In the state filter case OK is pressed with two
        // unmarked rows, so the list is empty, but it is still an answer and not a cancel.
        QVERIFY(result.has_value());
        // The script may have cleared the box to widen the listing, so the word is put back for
        // the second opening.
        dialog->Word_Search->setText(word);
    }
}

void TestPesquisaGlobal7Report::ticksSurviveMinimiseRestoreAndReshow() {
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5"));
            tick(d, 0);
            tick(d, 2);
            QCOMPARE(marks(d), QStringLiteral("10100"));
            // This text is typed but not searched for. If restoring or showing the dialog again
            // started a search, the query lines would change and the marks would be lost, and the
            // checks below would notice it.
            d.Word_Search->setText(QStringLiteral("typed meanwhile"));
            const QStringList lines = d.query.lines();
            d.showMinimized();
            QTest::qWait(20);
            d.showNormal();
            QTest::qWait(20);
            d.show();
            d.raise();
            d.activateWindow();
            QTest::qWait(20);
            QVERIFY(d.isVisible());
            QCOMPARE(marks(d), QStringLiteral("10100"));
            QCOMPARE(d.query.lines(), lines); // no search ran again
            QCOMPARE(d.Word_Search->text(), QStringLiteral("typed meanwhile"));
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        QStringLiteral("SELECT 0 SEL, ID, NOME") + fromTable + QStringLiteral(" WHERE ID <= 5"), true);
    QCOMPARE(result, Result(QStringList{"1", "3"}));
}

// An empty list is a valid answer and differs from the missing value that a cancelled look-up
// returns. Return pressed in the grid confirms the look-up.
void TestPesquisaGlobal7Report::noRowMarkedGivesAnEmptyList() {
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QVERIFY(d.pnlMultiplasSelecao->isVisible());
            QVERIFY(!d.cxGrid1->isColumnHidden(SelectionGridModel::checkColumn));
            QCOMPARE(d.cxGrid1->columnWidth(SelectionGridModel::checkColumn), 41);
            QCOMPARE(d.cxGrid1DBTableView1->headerData(0, Qt::Horizontal).toString(), QString());
            // NOME "Contendo" an empty word: every row but the one without a name.
            QCOMPARE(marks(d), QStringLiteral("0000000"));
            QTest::keyClick(d.cxGrid1, Qt::Key_Return);
        },
        QStringLiteral("SELECT 0 SEL, ID, NOME") + fromTable, true);
    QCOMPARE(result, Result(QStringList{}));
}

void TestPesquisaGlobal7Report::doubleClickReturnsTheRowWithTheMarkedOnes() {
    // Counts from 0 and leaves SEL out, so 1 stands for CIDADE here, while the default 0 stands
    // for ID.
    dialog->ResultField = 1;
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            tick(d, 5);
            tick(d, 0);
            tick(d, 1);
            // The second click on row 1 takes its mark off again, which leaves rows 0 and 5
            // marked.
            tick(d, 1);
            QCOMPARE(marks(d), QStringLiteral("10000100"));
            // Row 2 is not marked, yet its value is returned together with those of rows 0 and 5.
            // Three rows give three values, and the repeated "Cuiabá" is kept.
            doubleClick(d.cxGrid1, d.cxGrid1DBTableView1->index(2, 2));
        },
        QStringLiteral("SELECT 0 SEL, ID, CIDADE, SEQ") + fromTable, true);
    QCOMPARE(result, Result(QStringList{"Cuiabá", "Cuiabá", "Sorriso"}));
    QCOMPARE(dialog->ResultField, 1);
}

// The three commands change the marks of all rows but must leave the user on the same record, both
// in the dataset and in the grid, where record 3 is row 2.
void TestPesquisaGlobal7Report::selectionCommandsReturnToTheRememberedRow() {
    openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            d.cdsMain.setRecNo(3);
            QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
            QCOMPARE(marks(d), QStringLiteral("11111111"));
            QCOMPARE(d.cdsMain.recNo(), 3);
            QCOMPARE(d.cxGrid1->currentIndex().row(), 2);
            // Clears the mark of row 6 and makes it current, so the marks are 11111101 before they
            // are inverted to 00000010, and the record to return to is now 7 and no longer 3.
            tick(d, 6);
            QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton);
            QCOMPARE(marks(d), QStringLiteral("00000010"));
            QCOMPARE(d.cdsMain.recNo(), 7);
            QTest::mouseClick(d.b_DesmarcarTodos, Qt::LeftButton);
            QCOMPARE(marks(d), QStringLiteral("00000000"));
            QCOMPARE(d.cdsMain.recNo(), 7);
            d.reject();
        },
        QStringLiteral("SELECT 0 SEL, ID, CIDADE") + fromTable, true);
}

// Row 0 means that no record is chosen first. The second case lists nothing, and OK then gives an
// empty list, not a cancelled look-up.
void TestPesquisaGlobal7Report::withoutMultipleSelection_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<Result>("expected");
    QTest::newRow("the current row") << "" << 4 << Result(QStringList{"4"});
    QTest::newRow("an empty list") << " WHERE ID > 100" << 0 << Result(QStringList{});
}

void TestPesquisaGlobal7Report::withoutMultipleSelection() {
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(Result, expected);
    const Result result = openWhile(
        [row](TF_PesquisaGlobal7Report& d) {
            QVERIFY(!d.pnlMultiplasSelecao->isVisible());
            QVERIFY(d.cxGrid1->isColumnHidden(SelectionGridModel::checkColumn));
            if (row > 0) {
                d.cdsMain.setRecNo(row);
            }
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        QStringLiteral("SELECT ID, NOME") + fromTable + where, false);
    QCOMPARE(result, expected);
}

// Opens the same dialog twice, first with two columns and then with five. Columns 3 to 5, hidden
// by the first look-up, must come back in the second, and the stretched header of the first must
// give way to columns the user can resize.
void TestPesquisaGlobal7Report::secondLookUpShowsAllItsColumns() {
    openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(d.ComboBox1->count(), 2);
            QVERIFY(!d.cxGrid1->isColumnHidden(1));
            QVERIFY(!d.cxGrid1->isColumnHidden(2));
            QVERIFY(d.cxGrid1->isColumnHidden(3));
            QCOMPARE(d.cxGrid1->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
            d.reject();
        },
        QStringLiteral("SELECT ID, NOME") + fromTable, false);
    openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(d.ComboBox1->count(), 5);
            for (int column = 1; column <= 9; ++column) {
                QCOMPARE(d.cxGrid1->isColumnHidden(column), column > 5);
            }
            // The doubled quote in the statement is how SQL writes one quote inside a quoted name,
            // so the header must show COD"X. The data check below it shows that the column is
            // still found by that name.
            QCOMPARE(d.cxGrid1DBTableView1->headerData(5, Qt::Horizontal).toString(),
                     QStringLiteral("COD\"X"));
            QCOMPARE(d.cxGrid1DBTableView1->index(0, 5).data().toString(), QStringLiteral("A1"));
            QCOMPARE(d.cxGrid1->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
            QVERIFY(d.cxGrid1->columnWidth(1) >= 50);
            d.reject();
        },
        QStringLiteral("SELECT ID, NOME, CIDADE, SEQ, \"COD\"\"X\"") + fromTable, false);
}

// Every parameter is set to something other than its default first, so the checks after the cancel
// prove a reset and not just an untouched value.
void TestPesquisaGlobal7Report::cancelResetsAndTheNextOpenFailsSilently() {
    r208::test::ModalMessageCatcher messages;
    dialog->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    dialog->parametrosPesquisa.DefaultOperator = 1;
    const Result cancelled =
        openWhile([](TF_PesquisaGlobal7Report& d) { QTest::keyClick(d.cxGrid1, Qt::Key_Escape); },
                  QStringLiteral("SELECT 0 SEL, ID, NOME, ATIVO") + fromTable, true, 1);
    QVERIFY(!cancelled);
    QCOMPARE(dialog->parametrosPesquisa.Sql, QString());
    QCOMPARE(dialog->parametrosPesquisa.utilizaMultiplasSelecao, false);
    QCOMPARE(dialog->parametrosPesquisa.nomeCampoAtivo, QString());
    QCOMPARE(dialog->parametrosPesquisa.DefaultField, QVariant(2));
    QCOMPARE(dialog->parametrosPesquisa.DefaultOperator, QVariant(3));
    QVERIFY(!dialog->cdsMain.active());

    // With the statement reset to empty, the second Open must come back without a window, a
    // message or a result. The timer would record a visible dialog if a modal loop were started.
    bool shown = false;
    QTimer::singleShot(0, dialog.get(), [&shown, this] { shown = dialog->isVisible(); });
    const Result again = dialog->Open();
    QVERIFY(!again);
    QVERIFY(!shown);
    QVERIFY(messages.texts.isEmpty());
}

// The grid takes ten data columns, and SEL is not counted among them: ten plain columns or eleven
// with SEL are shown, while one more of either ends the look-up before the dialog appears. So do a
// statement that the database rejects and a default position that is not a number.
void TestPesquisaGlobal7Report::failuresEndTheLookUpQuietly_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QVariant>("defaultField");
    QTest::addColumn<bool>("shows");
    const QString ten = QStringLiteral("SELECT ID, NOME, CIDADE, SEQ, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J");
    QTest::newRow("ten columns without multiple selection")
        << ten + fromTable << false << QVariant(2) << true;
    QTest::newRow("eleven without") << ten + QStringLiteral(", 11 K") + fromTable << false << QVariant(2)
                                    << false;
    QTest::newRow("eleven with")
        << QStringLiteral("SELECT 0 SEL, ID, NOME, CIDADE, SEQ, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J") + fromTable
        << true << QVariant(2) << true;
    QTest::newRow("twelve with") << QStringLiteral(
                                        "SELECT 0 SEL, ID, NOME, CIDADE, SEQ, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, "
                                        "11 K") +
                                        fromTable
                                 << true << QVariant(2) << false;
    QTest::newRow("rejected statement")
        << QStringLiteral("SELECT NADA FROM TALIX_VEN.NAO_EXISTE") << false << QVariant(2) << false;
    QTest::newRow("default position not a number") << QStringLiteral("SELECT ID, NOME") + fromTable << false
                                                   << QVariant(QStringLiteral("segunda")) << false;
}

void TestPesquisaGlobal7Report::failuresEndTheLookUpQuietly() {
    QFETCH(QString, sql);
    QFETCH(bool, multiple);
    QFETCH(QVariant, defaultField);
    QFETCH(bool, shows);
    r208::test::ModalMessageCatcher messages;
    dialog->parametrosPesquisa.Sql = sql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    dialog->parametrosPesquisa.DefaultField = defaultField;
    bool shown = false;
    // The reject ends the cases that do show the dialog, so those too return no value, and the
    // shown flag is what separates them from the failures.
    QTimer::singleShot(0, dialog.get(), [&shown, this] {
        shown = dialog->isVisible();
        dialog->reject();
    });
    const Result result = dialog->Open();
    QCOMPARE(shown, shows);
    QVERIFY(!result);
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(dialog->parametrosPesquisa.Sql, QString());
    QCOMPARE(dialog->parametrosPesquisa.DefaultField, QVariant(2));
}

// Record 8 has a null NOME. All three rows are marked, but the list stops at the null and holds
// the two values before it. The default field is 1, the ID, because a search on NOME would have
// dropped row 8 from the listing.
void TestPesquisaGlobal7Report::nullValueEndsTheListWhereItStands() {
    dialog->ResultField = 1;
    const Result result = openWhile(
        [](TF_PesquisaGlobal7Report& d) {
            QCOMPARE(ids(d), QStringLiteral("6,7,8"));
            QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        QStringLiteral("SELECT 0 SEL, ID, NOME") + fromTable + QStringLiteral(" WHERE ID >= 6"), true, 1);
    QCOMPARE(result, Result(QStringList{"100%", "A_B"}));
    QCOMPARE(dialog->parametrosPesquisa.utilizaMultiplasSelecao, false);
    QVERIFY(!dialog->cdsMain.active());
}

void TestPesquisaGlobal7Report::hostLookUpOfProductionLines() {
    // The host look-up finds its dialog through this global pointer, which does not own it. It is
    // cleared again below, before cleanup destroys the dialog, so that it does not point to a
    // deleted object.
    r208::search::F_PesquisaGlobal7Report = dialog.get();
    TF_PesquisaGlobal7Report* shown = dialog.get();
    QTimer::singleShot(1, shown, [shown] {
        if (shown->isVisible()) {
            QCOMPARE(shown->ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
            QCOMPARE(shown->cdsMain.recordCount(), 6);
            tick(*shown, 0);
            tick(*shown, 4);
            QTest::keyClick(shown->cxGrid1, Qt::Key_Return);
        }
        if (shown->isVisible()) {
            shown->reject();
        }
    });
    const Result lines = r208::search::HostLookUps::productionLines();
    r208::search::F_PesquisaGlobal7Report = nullptr;
    // The values are those of the ticked rows 0 and 4 among the six listed, so the fifth line has
    // the code 6: codes and row positions are not the same thing.
    QCOMPARE(lines, Result(QStringList{"1", "6"}));
}

// The dialog is made of widgets, so the main function has to create a full QApplication.
QTEST_MAIN(TestPesquisaGlobal7Report)
#include "tst_pesquisaglobal7report.moc"
