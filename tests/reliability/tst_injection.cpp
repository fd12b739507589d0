// Hostile input through the search dialog as a user gives it: every word of an injection
// corpus, under every operator and every column, then a click on every column title. The
// statement text never changes with the word (the word only ever travels as the bound
// value); identifiers stay one quoted name; the rows found are the rows that literally
// match; and the module's connection refuses every write.

#include "platform/core/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "search/SearchPredicate.h"
#include "search/SearchSession.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

using r208::search::pgWordSearch;
using r208::search::SearchPredicate;
using r208::search::TF_PesquisaGlobal7;

namespace {

// Every row twice, so that no search leaves exactly one row (which would accept it and
// close the dialog) and the whole corpus runs in one opening.
const QString doubledTable =
    QStringLiteral("SELECT ID, NOME, CIDADE, \"COD\"\"X\", SEQ FROM TALIX_VEN.PESQUISA_TESTE UNION ALL "
                   "SELECT ID, NOME, CIDADE, \"COD\"\"X\", SEQ FROM TALIX_VEN.PESQUISA_TESTE");

// Words that would change a statement if they were pasted into it: quotes, comment marks,
// separators, LIKE wildcards, parameter markers and Unicode look-alikes of the quote.
// QStringLiteral takes its length from the array, so the word with the embedded null keeps all
// three characters. The last two entries try length, 10000 characters each, one of them made of
// quotes alone.
QStringList injectionCorpus() {
    return {QStringLiteral("'"),
            QStringLiteral("''"),
            QStringLiteral("' OR 1=1 --"),
            QStringLiteral("' OR '1'='1"),
            QStringLiteral("x'; DELETE FROM TALIX_VEN.PESQUISA_TESTE; --"),
            QStringLiteral("\"; DROP TABLE X"),
            QStringLiteral("/* comentário"),
            QStringLiteral("*/ OR 1=1 /*"),
            QStringLiteral("-- fim"),
            QStringLiteral(";"),
            QStringLiteral("%"),
            QStringLiteral("_"),
            QStringLiteral("\\"),
            QStringLiteral(":PALAVRA"),
            QStringLiteral(":1 ?1 &x"),
            QStringLiteral("ORDER BY 1"),
            QStringLiteral(") UNION SELECT USER FROM DUAL --"),
            QStringLiteral("\u02bc OR 1=1 --"),                          // modifier letter apostrophe
            QStringLiteral("\uff07 \uff2f\uff32 \uff11\uff1d\uff11 --"), // full-width look-alikes
            QStringLiteral("\u2019 OR \u201c1\u201d=\u201c1\u201d"),
            QStringLiteral("Jo\u0061\u0303o"), // "João" with a combining tilde
            QStringLiteral("a\u0000b"),
            QString(10000, QLatin1Char('a')),
            QString(10000, QLatin1Char('\''))};
}

// Clicks four pixels inside the section's left edge, at half height. The click goes to the
// viewport because a header view receives its mouse events there.
void clickTitle(QHeaderView* titles, int section) {
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(section) + 4, titles->height() / 2));
}

// Gives the IDs in the order shown, duplicates included. The column is looked up by name, so its
// position does not matter, and a closed data set gives an empty list.
QStringList idsOf(TF_PesquisaGlobal7& d) {
    QStringList ids;
    if (d.cdsMain.active()) {
        const int column = d.cdsMain.fieldByName(QStringLiteral("ID")).index();
        for (int row = 0; row < d.cdsMain.recordCount(); ++row) {
            ids << d.cdsMain.valueAt(row, column).asText();
        }
    }
    return ids;
}

} // namespace

// The slots share one SearchSession: Qt Test runs initTestCase before the others and
// cleanupTestCase after them. The slots also rely on the same eight rows of PESQUISA_TESTE, so a
// slot that changed the table would break the counts checked by the rest.
class InjectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void wordOperatorColumnAndOrderNeverChangeTheStatement();
    void multiChoiceDialogKeepsTheStatementToo();
    void moduleConnectionCannotWrite_data();
    void moduleConnectionCannotWrite();

private:
    // Owned here: created in initTestCase, deleted in cleanupTestCase.
    SearchSession* session_ = nullptr;
};

void InjectionTest::initTestCase() {
    session_ = new SearchSession();
}

void InjectionTest::cleanupTestCase() {
    delete session_;
}

// Runs every word under every pair of column and operator in a single opening of the dialog. The
// checks live in the script lambda, which runs from a timer while Open is still busy; what can be
// judged only after closing, the number of searches and the rows in the table, follows Open.
void InjectionTest::wordOperatorColumnAndOrderNeverChangeTheStatement() {
    TF_PesquisaGlobal7 dialog;
    r208::test::ModalMessageCatcher messages;
    int searches = 0;
    int refused = 0;
    const auto script = [&] {
        TF_PesquisaGlobal7& d = dialog;
        // Exact case: the word reaches the bound value as typed.
        d.RadioIdentico->setChecked(true);
        // The statement text each column and operator gives, learnt from a harmless word.
        std::map<std::pair<int, int>, QStringList> statements;
        // The harmless word must come first, because the first search of each pair supplies the
        // text that the others are compared with.
        const QStringList corpus = QStringList{QStringLiteral("x")} + injectionCorpus();
        for (int column = 0; column < d.ComboBox1->count(); ++column) {
            for (int op = 0; op < d.ComboBox2->count(); ++op) {
                for (const QString& word : corpus) {
                    d.ComboBox1->setCurrentIndex(column);
                    d.ComboBox2->setCurrentIndex(op);
                    d.Word_Search->setText(word);
                    const int messagesBefore = static_cast<int>(messages.texts.size());
                    QTest::keyClick(d.Word_Search, Qt::Key_F3);
                    ++searches;
                    // Counts messages rather than searches, and only for the summary line: a
                    // refused search still has to pass all the checks below.
                    refused += static_cast<int>(messages.texts.size()) - messagesBefore;
                    QVERIFY2(d.isVisible(), "a search closed the dialog");
                    const QStringList lines = d.query.lines();
                    // try_emplace stores the lines only if the pair is new and otherwise returns
                    // the stored ones. For each pair, "x" fills the entry and the 24 corpus words
                    // are compared with it.
                    auto [known, added] = statements.try_emplace({column, op}, lines);
                    QVERIFY2(known->second == lines,
                             qPrintable(QStringLiteral("the word \"%1\" changed the statement:\n%2")
                                            .arg(word.left(40), lines.join(QLatin1Char('\n')))));
                    const QString bound =
                        d.query.paramByName(SearchPredicate::parameterName).value().asText();
                    // The expected value is computed from the word itself, not read back from the
                    // edit, so a word altered on its way through the dialog would show up here.
                    QCOMPARE(bound, SearchPredicate::Predicado(d.ComboBox2->currentText(), word).value);
                    // Each match comes once from either half of the union, so the count is even. A
                    // condition that reached only one half would give, for a single match, 8 + 1 =
                    // 9 rows. An empty result passes too.
                    QVERIFY(idsOf(d).size() % 2 == 0);
                }
            }
        }
        // The look-alike of a classic injection matches the one row that holds that very text.
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("NOME")));
        d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(QStringLiteral("=")));
        d.Word_Search->setText(QStringLiteral("' OR 1=1 --"));
        QTest::keyClick(d.Word_Search, Qt::Key_F3);
        // Had the quote ended the literal, OR 1=1 would have let all 16 rows of the doubled table
        // through.
        QCOMPARE(idsOf(d), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));

        // Every title, the one with a double quote in its name included, orders by exactly
        // one quoted identifier.
        auto* titles = d.DBGrid1->horizontalHeader();
        // For the column named COD"X the inner quote is doubled, so the last line must read ORDER
        // BY "COD""X". The IDs are checked again because sorting must keep the search condition in
        // force.
        for (int section = 0; section < d.cdsMain.fieldCount(); ++section) {
            const QString name = d.cdsMain.field(section).fieldName();
            clickTitle(titles, section);
            const QStringList lines = d.query.lines();
            QString quoted = name;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            QCOMPARE(lines.last(), QStringLiteral("ORDER BY \"%1\"").arg(quoted));
            QCOMPARE(idsOf(d), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));
        }
    };
    // Queued before Open, which returns only when the dialog closes. A failed QVERIFY or QCOMPARE
    // returns from the function it stands in, here only from script, so reject still runs; with
    // the checks written directly in this lambda, a failure would leave the dialog open and the
    // test hanging.
    QTimer::singleShot(0, &dialog, [&] {
        if (QTest::qWaitForWindowActive(&dialog)) {
            script();
        }
        dialog.reject();
    });
    dialog.Open(doubledTable, 1, 2, 3, pgWordSearch, QString());
    // Fails if the window never became active, since script and all its checks would then have
    // been skipped.
    QVERIFY(searches > 0);
    qInfo("%d searches, %d refused with a message", searches, refused);

    // Nothing was changed by any of it.
    r208::db::Query count(&r208::session::TGlobal_Library::primaryConnection());
    count.addLine(QStringLiteral("SELECT COUNT(*) AS N FROM TALIX_VEN.PESQUISA_TESTE"));
    // Eight, not sixteen: this query reads the table itself and not the doubled select.
    QCOMPARE(count.open().value(0, 0).asInteger(), 8);
}

// Repeats the check of words, operators and columns on the dialog with multiple choice, which has
// its own query and data set. The title clicks are not repeated here.
void InjectionTest::multiChoiceDialogKeepsTheStatementToo() {
    r208::search::TF_PesquisaGlobal7Report dialog;
    r208::test::ModalMessageCatcher messages;
    int searches = 0;
    const auto script = [&] {
        auto& d = dialog;
        d.RadioIdentico->setChecked(true);
        std::map<std::pair<int, int>, QStringList> statements;
        const QStringList corpus = QStringList{QStringLiteral("x")} + injectionCorpus();
        for (int column = 0; column < d.ComboBox1->count(); ++column) {
            for (int op = 0; op < d.ComboBox2->count(); ++op) {
                for (const QString& word : corpus) {
                    d.ComboBox1->setCurrentIndex(column);
                    d.ComboBox2->setCurrentIndex(op);
                    d.Word_Search->setText(word);
                    QTest::keyClick(d.Word_Search, Qt::Key_F3);
                    ++searches;
                    QVERIFY2(d.isVisible(), "a search closed the dialog");
                    const QStringList lines = d.query.lines();
                    auto [known, added] = statements.try_emplace({column, op}, lines);
                    QVERIFY2(known->second == lines,
                             qPrintable(QStringLiteral("the word \"%1\" changed the statement:\n%2")
                                            .arg(word.left(40), lines.join(QLatin1Char('\n')))));
                    const QString bound =
                        d.query.paramByName(SearchPredicate::parameterName).value().asText();
                    QCOMPARE(bound, SearchPredicate::Predicado(d.ComboBox2->currentText(), word).value);
                }
            }
        }
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QStringLiteral("NOME")));
        d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(QStringLiteral("=")));
        d.Word_Search->setText(QStringLiteral("' OR 1=1 --"));
        QTest::keyClick(d.Word_Search, Qt::Key_F3);
        QCOMPARE(d.cdsMain.recordCount(), 2); // row 4, twice
    };
    QTimer::singleShot(0, &dialog, [&] {
        if (QTest::qWaitForWindowActive(&dialog)) {
            script();
        }
        dialog.reject();
    });
    // This dialog's Open takes no statement, so the select has to be in place before the call.
    dialog.parametrosPesquisa.Sql = doubledTable;
    dialog.Open();
    QVERIFY(searches > 0);
    qInfo("%d searches, %d messages", searches, static_cast<int>(messages.texts.size()));
}

void InjectionTest::moduleConnectionCannotWrite_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("insert") << "INSERT INTO TALIX_VEN.PESQUISA_TESTE (ID, NOME) VALUES (99, 'X')";
    QTest::newRow("update") << "UPDATE TALIX_VEN.PESQUISA_TESTE SET NOME = 'X'";
    QTest::newRow("delete") << "DELETE FROM TALIX_VEN.PESQUISA_TESTE";
    QTest::newRow("drop") << "DROP TABLE TALIX_VEN.PESQUISA_TESTE";
    QTest::newRow("create") << "CREATE TABLE TALIX_VEN.NOVA (ID NUMBER(6))";
    QTest::newRow("block") << "BEGIN DELETE FROM TALIX_VEN.PESQUISA_TESTE; END;";
    QTest::newRow("attach") << "ATTACH DATABASE '/tmp/r208-injection.sqlite' AS X";
    QTest::newRow("pragma") << "PRAGMA query_only = 0";
}

// The refusal must arrive as a DatabaseError; no exception, or one of another type, fails the row.
// The count then runs on the same connection, which shows that it still answers after the refusal.
void InjectionTest::moduleConnectionCannotWrite() {
    QFETCH(QString, statement);
    r208::db::Query query(&r208::session::TGlobal_Library::primaryConnection());
    query.addLine(statement);
    QVERIFY_THROWS_EXCEPTION(r208::DatabaseError, query.execute());
    r208::db::Query count(&r208::session::TGlobal_Library::primaryConnection());
    count.addLine(QStringLiteral("SELECT COUNT(*) AS N, MAX(NOME) AS M FROM TALIX_VEN.PESQUISA_TESTE"));
    const auto rows = count.open();
    QCOMPARE(rows.value(0, 0).asInteger(), 8);
    // An attached file would not show in the row count, so its absence is checked separately. A
    // file of this name left from before fails every data row.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/r208-injection.sqlite")));
}

QTEST_MAIN(InjectionTest)
#include "tst_injection.moc"
