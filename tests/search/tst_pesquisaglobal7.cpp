// The single-choice search dialog on a small embedded database, driven from inside its modal
// loop with keys and clicks as a user drives it.
#include "platform/core/DatabaseError.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "search/HostLookUps.h"
#include "search/SearchSession.h"
#include "search/TF_PesquisaGlobal7.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using r208::search::pgSingle;
using r208::search::pgStyle;
using r208::search::pgWordSearch;
using r208::search::TF_PesquisaGlobal7;

namespace {

// Look-up positions count from 1 over these columns: ID 1, NOME 2, CIDADE 3, SEQ 4. SEQ falls as
// ID rises, so an ordering by one cannot be mistaken for an ordering by the other.
const QString table = QStringLiteral("SELECT ID, NOME, CIDADE, SEQ FROM TALIX_VEN.PESQUISA_TESTE");
// Here ROWID takes position 1, although the dialog does not show it, and ID and NOME move to 2 and
// 3.
const QString tableWithRowid = QStringLiteral("SELECT ROWID, ID, NOME FROM TALIX_VEN.PESQUISA_TESTE");

// Lists the ID of each row in the order the data set holds them, so one comparison checks both the
// selection and the ordering. A closed data set and an empty one both give an empty string. The
// statement must select a column named ID.
QString ids(TF_PesquisaGlobal7& dialog) {
    QStringList found;
    if (dialog.cdsMain.active()) {
        for (int row = 0; row < dialog.cdsMain.recordCount(); ++row) {
            found << dialog.cdsMain.valueAt(row, dialog.cdsMain.fieldByName(QStringLiteral("ID")).index())
                         .asText();
        }
    }
    return found.join(QLatin1Char(','));
}

// A double-click in the grid's data area under its last row.
void doubleClickBelowTheRows(QTableView* grid) {
    const int rows = grid->model()->rowCount();
    const int below = rows == 0 ? 4 : grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) + 4;
    // The point must lie inside the viewport but on no cell; otherwise the click would miss the
    // grid or be an ordinary double-click on a row. A failed check leaves this helper alone, and
    // openWhile then cancels the dialog.
    QVERIFY(below < grid->viewport()->height());
    QVERIFY(!grid->indexAt(QPoint(10, below)).isValid());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, below));
}

// Clicks just inside the left edge of the title, at half its height. The section is counted from
// 0, so in the statement named table 0 is ID and 3 is SEQ.
void clickTitle(QHeaderView* titles, int section) {
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(section) + 4, titles->height() / 2));
}

} // namespace

// One database session serves all the tests, while each test and data row gets a new dialog. Open
// blocks in a modal loop, so a test hands openWhile a script that runs inside that loop, works the
// dialog and closes it; the value returned by Open is checked afterwards. Checks on the visible
// dialog or its rows belong in the script, because the data set is closed once Open returns.
class TestPesquisaGlobal7 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void browseOnly();
    void cancelReturnsNull_data();
    void cancelReturnsNull();
    void acceptOnAnEmptyResultReturnsNull();
    void doubleClickBelowTheLastRowAccepts_data();
    void doubleClickBelowTheLastRowAccepts();
    void resultKeepsItsType_data();
    void resultKeepsItsType();
    void searchLeavingOneRowReturnsAtOnce_data();
    void searchLeavingOneRowReturnsAtOnce();
    void searchLeavingSeveralRowsStays();
    void searchLeavingNoRowFocusesTheGrid();
    void rowidHiddenButCounted_data();
    void rowidHiddenButCounted();
    void defaultPositions_data();
    void defaultPositions();
    void containingAnEmptyWordListsTheNonNullRows();
    void orderingAndSearchKeepEachOther();
    void orderColumnWithBlanks();
    void wordAndCaseKeptBetweenLookUps();
    void rejectedStatementAtOpen();
    void rejectedSearch_data();
    void rejectedSearch();
    void resultFieldOutsideTheColumns();
    void hostLookUpOfProducers();

private:
    // Opens a look-up while script drives the shown dialog; a failed check cancels it.
    QVariant openWhile(const std::function<void(TF_PesquisaGlobal7&)>& script, const QString& sql,
                       qint32 resultField, qint32 defaultField, qint32 defaultOperator, pgStyle style,
                       const QString& orderField = {});

    // Created before the first dialog and deleted after the last one, as the dialogs run their
    // statements on its connection.
    SearchSession* session = nullptr;
    std::unique_ptr<TF_PesquisaGlobal7> dialog;
};

void TestPesquisaGlobal7::initTestCase() {
    session = new SearchSession();
}

void TestPesquisaGlobal7::init() {
    // The dialog remembers its search word and case choice between look-ups, so a shared one would
    // carry them from one test into the next.
    dialog = std::make_unique<TF_PesquisaGlobal7>();
}

void TestPesquisaGlobal7::cleanup() {
    dialog.reset();
}

void TestPesquisaGlobal7::cleanupTestCase() {
    delete session;
}

QVariant TestPesquisaGlobal7::openWhile(const std::function<void(TF_PesquisaGlobal7&)>& script,
                                        const QString& sql, qint32 resultField, qint32 defaultField,
                                        qint32 defaultOperator, pgStyle style, const QString& orderField) {
    TF_PesquisaGlobal7* shown = dialog.get();
    // Queued before Open is called and run by the modal loop that Open starts. With the dialog as
    // context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, shown, [shown, script] {
        // Key clicks and focus checks need the active window, which the dialog becomes only some
        // time after it is shown.
        if (QTest::qWaitForWindowActive(shown)) {
            script(*shown);
        }
        // A failed check returns from the script but not from the modal loop. Without this reject
        // the dialog would stay open and the test would hang instead of reporting its failure. A
        // script that has already closed the dialog is left alone.
        if (QTest::currentTestFailed() && shown->isVisible()) {
            shown->reject();
        }
    });
    return dialog->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
}

void TestPesquisaGlobal7::browseOnly() {
    const QVariant result = openWhile(
        [](TF_PesquisaGlobal7& d) {
            // The browse style has no search: word panel, button and menu item are off, and F3
            // must leave the statement as it was.
            QVERIFY(!d.Panel1->isVisible());
            QVERIFY(!d.B_Localiza->isVisible());
            QVERIFY(!d.Pesquisar1->isEnabled());
            QCOMPARE(d.Tag, 0);
            QCOMPARE(QApplication::focusWidget(), d.DBGrid1);
            const QStringList lines = d.query.lines();
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);
            QCOMPARE(d.query.lines(), lines);
            QVERIFY(d.isVisible());
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            // The cursor starts on record 1, so two steps down reach 3. With the rows ordered by
            // ID that is "joão pequeno", the NOME asked for as result field 2.
            QCOMPARE(d.cdsMain.recNo(), 3);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        table, 2, 2, 3, pgSingle, QStringLiteral("ID"));
    QCOMPARE(result, QVariant(QStringLiteral("joão pequeno")));
    QVERIFY(!dialog->isVisible());
    // The value is fetched before the data set is closed, so the caller gets it although no rows
    // remain loaded.
    QVERIFY(!dialog->cdsMain.active());
}

void TestPesquisaGlobal7::cancelReturnsNull_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc on the grid") << "grid";
    QTest::newRow("Esc in the word box") << "word";
    QTest::newRow("Cancela button") << "button";
    QTest::newRow("closing the window") << "close";
}

void TestPesquisaGlobal7::cancelReturnsNull() {
    QFETCH(QString, how);
    const QVariant result = openWhile(
        [how](TF_PesquisaGlobal7& d) {
            // Puts the cursor on a real row, so a null result comes from the cancel and not from a
            // lack of rows.
            d.cdsMain.setRecNo(2);
            if (how == QLatin1String("grid")) {
                QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
            } else if (how == QLatin1String("word")) {
                QTest::keyClick(d.Word_Search, Qt::Key_Escape);
            } else if (how == QLatin1String("button")) {
                QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
            } else {
                d.close();
            }
        },
        table, 1, 2, 3, pgWordSearch);
    QVERIFY(result.isNull());
    QVERIFY(!dialog->isVisible());
}

void TestPesquisaGlobal7::acceptOnAnEmptyResultReturnsNull() {
    const QVariant result = openWhile(
        [](TF_PesquisaGlobal7& d) {
            QCOMPARE(d.cdsMain.recordCount(), 0);
            // Accepting without a current row gives null, the same value as a cancel, so a caller
            // cannot tell the two apart by the result.
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        table + QStringLiteral(" WHERE ID > 100"), 1, 2, 3, pgWordSearch);
    QVERIFY(result.isNull());
}

void TestPesquisaGlobal7::doubleClickBelowTheLastRowAccepts_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("empty result: null") << " WHERE ID > 100" << QVariant();
    QTest::newRow("rows: the current one") << " WHERE ID <= 3" << QVariant(qint64(2));
}

void TestPesquisaGlobal7::doubleClickBelowTheLastRowAccepts() {
    QFETCH(QString, where);
    QFETCH(QVariant, expected);
    // Set inside the script, because a null result alone would not show whether the double-click
    // accepted the dialog or did nothing.
    bool accepted = false;
    const QVariant result = openWhile(
        [&accepted](TF_PesquisaGlobal7& d) {
            if (d.cdsMain.recordCount() > 0) {
                // Moves off the first row, so the expected 2 proves that the current row is
                // returned and not the first or the last.
                d.cdsMain.setRecNo(2);
            }
            doubleClickBelowTheRows(d.DBGrid1);
            accepted = d.result() == QDialog::Accepted && !d.isVisible();
        },
        table + where, 1, 2, 3, pgSingle, QStringLiteral("ID"));
    QVERIFY(accepted);
    QCOMPARE(result, expected);
}

void TestPesquisaGlobal7::resultKeepsItsType_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("number") << 2 << 1 << QVariant(qint64(2));
    QTest::newRow("text") << 2 << 2 << QVariant(QStringLiteral("João"));
    // Row 8 has no NOME. The result is an invalid variant, not an empty string.
    QTest::newRow("null cell") << 8 << 2 << QVariant();
}

void TestPesquisaGlobal7::resultKeepsItsType() {
    QFETCH(int, row);
    QFETCH(int, resultField);
    QFETCH(QVariant, expected);
    const QVariant result = openWhile(
        [row](TF_PesquisaGlobal7& d) {
            d.cdsMain.setRecNo(row);
            QTest::mouseClick(d.B_OK, Qt::LeftButton);
        },
        table, resultField, 2, 3, pgWordSearch);
    // Compared first because two numeric variants of different types can be equal: an int 2 would
    // match the qint64 2 in the next check.
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestPesquisaGlobal7::searchLeavingOneRowReturnsAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the word box") << "enter";
    QTest::newRow("F3 on the grid") << "f3";
    QTest::newRow("Localizar button") << "button";
    QTest::newRow("Localizar menu item") << "menu";
}

void TestPesquisaGlobal7::searchLeavingOneRowReturnsAtOnce() {
    QFETCH(QString, how);
    const QVariant result = openWhile(
        [how](TF_PesquisaGlobal7& d) {
            // The word search style starts in the word box, with the button disabled until
            // something is typed.
            QCOMPARE(d.Tag, 1);
            QCOMPARE(QApplication::focusWidget(), d.Word_Search);
            QVERIFY(!d.B_Localiza->isEnabled());
            QTest::keyClicks(d.Word_Search, QStringLiteral("ana"));
            QVERIFY(d.B_Localiza->isEnabled());
            if (how == QLatin1String("enter")) {
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
            } else if (how == QLatin1String("f3")) {
                QTest::keyClick(d.DBGrid1, Qt::Key_F3);
            } else if (how == QLatin1String("button")) {
                QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
            } else {
                d.Pesquisar1->trigger();
            }
        },
        table, 4, 2, 4, pgWordSearch);
    // "ana" finds ANA despite the different case, and that single row closes the dialog without a
    // further key. Result field 4 is SEQ, which is 80 for ID 1.
    QCOMPARE(result, QVariant(qint64(80)));
    QVERIFY(!dialog->isVisible());
}

void TestPesquisaGlobal7::searchLeavingSeveralRowsStays() {
    const QVariant result = openWhile(
        [](TF_PesquisaGlobal7& d) {
            d.Word_Search->setText(QStringLiteral("jo"));
            // Leaves the cursor on row 5, so the check for record 1 below shows that the search
            // moved it back to the start.
            d.cdsMain.setRecNo(5);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QVERIFY(d.isVisible());
            // Operator 1 matches the beginning of the text and ignores case here, so "jo" keeps
            // João and joão pequeno. With two rows the dialog waits for a choice and the focus
            // stays in the word box.
            QCOMPARE(ids(d), QStringLiteral("2,3"));
            QCOMPARE(d.cdsMain.recNo(), 1);
            QCOMPARE(QApplication::focusWidget(), d.Word_Search);
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        table, 2, 2, 1, pgWordSearch);
    QCOMPARE(result, QVariant(QStringLiteral("joão pequeno")));
}

void TestPesquisaGlobal7::searchLeavingNoRowFocusesTheGrid() {
    const QVariant result = openWhile(
        [](TF_PesquisaGlobal7& d) {
            d.Word_Search->setText(QStringLiteral("nada disso"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QVERIFY(d.isVisible());
            QCOMPARE(d.cdsMain.recordCount(), 0);
            // With nothing found the focus goes to the grid, where Enter accepts. There is no row
            // to return, so the result is null.
            QCOMPARE(QApplication::focusWidget(), d.DBGrid1);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        table, 1, 2, 3, pgWordSearch);
    QVERIFY(result.isNull());
}

void TestPesquisaGlobal7::rowidHiddenButCounted_data() {
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("selected");
    // Position 1 is ROWID, which the column box does not list, so nothing is selected. Position 2
    // is ID, the first item of the box, index 0.
    QTest::newRow("ROWID named: nothing selected") << 1 << -1;
    QTest::newRow("ID, second of the result") << 2 << 0;
    QTest::newRow("NOME, third of the result") << 3 << 1;
}

void TestPesquisaGlobal7::rowidHiddenButCounted() {
    QFETCH(int, defaultField);
    QFETCH(int, selected);
    const QVariant result = openWhile(
        [selected](TF_PesquisaGlobal7& d) {
            // The data set keeps all three fields; ROWID is left out of the column box and hidden
            // in the grid, whose own column count is then 2.
            QCOMPARE(d.cdsMain.fieldCount(), 3);
            QCOMPARE(d.ComboBox1->count(), 2);
            QCOMPARE(d.ComboBox1->itemText(0), QStringLiteral("ID"));
            QCOMPARE(d.ComboBox1->itemText(1), QStringLiteral("NOME"));
            QCOMPARE(d.ComboBox1->currentIndex(), selected);
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QCOMPARE(d.DBGrid1->columnCount(), 2);
            // Selecting NOME and the fourth operator here lets each data row end in the same
            // search, including the one that opens with no column selected.
            d.ComboBox1->setCurrentIndex(1);
            d.ComboBox2->setCurrentIndex(3);
            d.Word_Search->setText(QStringLiteral("ANA"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        },
        tableWithRowid, 2, defaultField, 4, pgWordSearch);
    // The result field counts ROWID as well, so 2 means ID.
    QCOMPARE(result, QVariant(qint64(1)));
}

void TestPesquisaGlobal7::defaultPositions_data() {
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("item");
    // Positions start at 1, and 0 means no preselection. Values beyond the last item or below 0
    // also leave the box without a selection instead of raising an error.
    QTest::newRow("both 0") << 0 << 0 << ""
                            << "";
    QTest::newRow("first of each") << 1 << 1 << "ID"
                                   << "Iniciado";
    QTest::newRow("last of each") << 4 << 9 << "SEQ"
                                  << "<>";
    QTest::newRow("one beyond each") << 5 << 10 << ""
                                     << "";
    QTest::newRow("negative") << -1 << -3 << ""
                              << "";
    // Turning a position into an index takes 1 away, and INT_MIN - 1 does not fit in an int. The
    // ends of the range show that such values are handled as out of range too.
    QTest::newRow("extremes") << int(INT_MIN) << int(INT_MAX) << ""
                              << "";
}

void TestPesquisaGlobal7::defaultPositions() {
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    QFETCH(QString, column);
    QFETCH(QString, item);
    openWhile(
        [column, item](TF_PesquisaGlobal7& d) {
            QCOMPARE(d.ComboBox1->count(), 4);
            QCOMPARE(d.ComboBox1->currentIndex() < 0 ? QString() : d.ComboBox1->currentText(), column);
            QCOMPARE(d.ComboBox2->currentIndex() < 0 ? QString() : d.ComboBox2->currentText(), item);
            d.reject();
        },
        table, 1, defaultField, defaultOperator, pgWordSearch);
}

void TestPesquisaGlobal7::containingAnEmptyWordListsTheNonNullRows() {
    openWhile(
        [](TF_PesquisaGlobal7& d) {
            QVERIFY(d.Word_Search->text().isEmpty());
            QVERIFY(!d.B_Localiza->isEnabled());
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            // The button is disabled for an empty word, but F3 and Enter still search. An empty
            // word is contained in any text but not in a null, so ID 8, which has no NOME, drops
            // out.
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7"));
            d.reject();
        },
        table, 1, 2, 3, pgWordSearch);
}

void TestPesquisaGlobal7::orderingAndSearchKeepEachOther() {
    openWhile(
        [](TF_PesquisaGlobal7& d) {
            d.Word_Search->setText(QStringLiteral("s"));
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            // The search is on CIDADE: Sinop holds 4 and 5, Sorriso 6 to 8.
            QCOMPARE(ids(d), QStringLiteral("4,5,6,7,8"));
            QHeaderView* titles = d.DBGrid1->horizontalHeader();
            clickTitle(titles, 3);
            QCOMPARE(ids(d), QStringLiteral("8,7,6,5,4"));
            QCOMPARE(d.query.lines().constLast(), QStringLiteral("ORDER BY \"SEQ\""));
            // A second click on the same title keeps the ascending order; it does not reverse it.
            clickTitle(titles, 3);
            QCOMPARE(ids(d), QStringLiteral("8,7,6,5,4"));
            d.Word_Search->setText(QStringLiteral("so"));
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            // The new word keeps the chosen order: Sorriso's rows by SEQ are 8 (10), 7 (20) and 6
            // (30). The last click then changes the order and keeps the word.
            QCOMPARE(ids(d), QStringLiteral("8,7,6"));
            clickTitle(titles, 0);
            QCOMPARE(ids(d), QStringLiteral("6,7,8"));
            d.reject();
        },
        table, 1, 3, 1, pgWordSearch);
}

void TestPesquisaGlobal7::orderColumnWithBlanks() {
    openWhile(
        [](TF_PesquisaGlobal7& d) {
            // The blanks around the order column are removed before the name is quoted. Left
            // inside the quotes they would be part of the name, and no such column exists.
            QCOMPARE(ids(d), QStringLiteral("8,7,6,5,4,3,2,1"));
            QCOMPARE(d.query.lines().constLast(), QStringLiteral("ORDER BY \"SEQ\""));
            clickTitle(d.DBGrid1->horizontalHeader(), 0);
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7,8"));
            d.reject();
        },
        table, 1, 2, 3, pgSingle, QStringLiteral(" \t SEQ \r\n"));
}

void TestPesquisaGlobal7::wordAndCaseKeptBetweenLookUps() {
    openWhile(
        [](TF_PesquisaGlobal7& d) {
            d.Word_Search->setText(QStringLiteral("joão"));
            d.RadioIdentico->click();
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            // Contains with exact case leaves out João with its capital J. The dialog has already
            // accepted the single row, but Open cannot go on until this script returns, so the
            // rows can still be read.
            QCOMPARE(ids(d), QStringLiteral("3"));
        },
        table, 1, 2, 3, pgWordSearch);
    // A browse look-up in between must not clear the word or the case choice, although it shows
    // neither.
    openWhile([](TF_PesquisaGlobal7& d) { d.reject(); }, table, 1, 2, 3, pgSingle);
    openWhile(
        [](TF_PesquisaGlobal7& d) {
            QCOMPARE(d.Word_Search->text(), QStringLiteral("joão"));
            // The kept word is selected, so typing replaces it at once.
            QCOMPARE(d.Word_Search->selectedText(), QStringLiteral("joão"));
            QVERIFY(d.RadioIdentico->isChecked());
            QVERIFY(d.B_Localiza->isEnabled());
            // The kept word is not applied on opening: all eight rows are listed until the user
            // searches.
            QCOMPARE(ids(d), QStringLiteral("1,2,3,4,5,6,7,8"));
            d.reject();
        },
        table, 1, 2, 3, pgWordSearch);
}

void TestPesquisaGlobal7::rejectedStatementAtOpen() {
    r208::test::ModalMessageCatcher messages;
    bool shown = false;
    QTimer watch;
    // Looks at the dialog each millisecond while events are processed, so even a brief appearance
    // is noticed.
    connect(&watch, &QTimer::timeout, this, [&] { shown = shown || dialog->isVisible(); });
    watch.start(1);
    // Open is called directly because it fails before the dialog is shown, and a script queued by
    // openWhile would be left waiting for a window that does not come.
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError,
                             dialog->Open(QStringLiteral("SELECT NADA FROM TALIX_VEN.NAO_EXISTE"), 1, 1, 3,
                                          pgWordSearch, QString()));
    // Gives the watch timer time to fire, since it needs a running event loop. After that neither
    // a window nor a message may have appeared: the exception is the only report.
    QTest::qWait(20);
    QVERIFY(!shown);
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!dialog->cdsMain.active());
}

void TestPesquisaGlobal7::rejectedSearch_data() {
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::newRow("no operator selected") << 2 << 0;
    QTest::newRow("no column selected") << 0 << 3;
}

void TestPesquisaGlobal7::rejectedSearch() {
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    r208::test::ModalMessageCatcher messages;
    const QVariant result = openWhile(
        [&messages](TF_PesquisaGlobal7& d) {
            d.Word_Search->setText(QStringLiteral("ana"));
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            // A search that fails inside the open dialog is reported in one message and does not
            // leave Open as an exception. The dialog stays usable, with its data set closed and
            // the grid empty.
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY(d.isVisible());
            QVERIFY(!d.cdsMain.active());
            QCOMPARE(d.DBGrid1->model()->rowCount(), 0);
            // A wait cursor left on after the failure would remain for the whole application.
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            // The next search replaces the rejected line.
            d.ComboBox1->setCurrentIndex(1);
            d.ComboBox2->setCurrentIndex(3);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        },
        table, 1, defaultField, defaultOperator, pgWordSearch);
    QCOMPARE(result, QVariant(qint64(1)));
}

void TestPesquisaGlobal7::resultFieldOutsideTheColumns() {
    // Field 5 does not exist among four columns. This comes to light only on accepting, when the
    // value is read, and the exception reaches the caller of Open.
    QVERIFY_THROWS_EXCEPTION(
        r208::DatabaseError,
        openWhile([](TF_PesquisaGlobal7& d) { QTest::mouseClick(d.B_OK, Qt::LeftButton); }, table, 5, 2, 3,
                  pgWordSearch));
    // The data set is closed on this path as well, so the same dialog can be opened again below. A
    // cancel does not read the result field, so the wrong position does no harm there.
    QVERIFY(!dialog->cdsMain.active());
    const QVariant cancelled =
        openWhile([](TF_PesquisaGlobal7& d) { d.reject(); }, table, 5, 2, 3, pgWordSearch);
    QVERIFY(cancelled.isNull());
}

void TestPesquisaGlobal7::hostLookUpOfProducers() {
    // The look-up takes its dialog from this global pointer and calls Open itself, so openWhile
    // cannot be used and the script is queued by hand.
    r208::search::F_PesquisaGlobal7 = dialog.get();
    TF_PesquisaGlobal7* shown = dialog.get();
    QTimer::singleShot(0, shown, [shown] {
        if (QTest::qWaitForWindowActive(shown)) {
            QCOMPARE(shown->ComboBox1->currentText(), QStringLiteral("NOME"));
            QCOMPARE(shown->ComboBox2->currentText(), QStringLiteral("Contendo"));
            QVERIFY(shown->DBGrid1->isColumnHidden(0));
            QTest::keyClicks(shown->Word_Search, QStringLiteral("souza"));
            QTest::keyClick(shown->Word_Search, Qt::Key_Return);
        }
        // Closes the dialog if the search did not, for instance when a check failed or the window
        // did not become active; otherwise producers() would not return.
        if (shown->isVisible()) {
            shown->reject();
        }
    });
    const std::optional<QString> producer = r208::search::HostLookUps::producers();
    // cleanup() destroys the dialog after this test, so the global pointer must not keep its
    // address.
    r208::search::F_PesquisaGlobal7 = nullptr;
    QCOMPARE(producer, std::optional<QString>(QStringLiteral("Maria Souza")));
}

// The tests need widgets, focus and key events, hence a full QApplication.
QTEST_MAIN(TestPesquisaGlobal7)
#include "tst_pesquisaglobal7.moc"
