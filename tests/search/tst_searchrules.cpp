// The rules both search dialogs share: the operator list and its predicates, the case options,
// the marked statement, the quoting of column names, and what a word made of SQL does.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "search/CaseOption.h"
#include "search/SearchPredicate.h"
#include "search/SearchSession.h"
#include "search/WrappedStatement.h"

#include <QTest>

using r208::search::CaseOption;
using r208::search::SearchPredicate;
using r208::search::WrappedStatement;

// Lets a QVariant hold a Kind. The data tables need this, because addColumn<CaseOption::Kind>
// stores its values by metatype and QFETCH reads them back the same way.
Q_DECLARE_METATYPE(CaseOption::Kind)

namespace {

// ID has to stay the first column, because idsFound takes its result from column 0 of the wrapped
// statement.
const QString testTable = QStringLiteral("SELECT ID, NOME, CIDADE FROM TALIX_VEN.PESQUISA_TESTE");

// Writes the wrapped statement into a throwaway query and hands back its lines, both marker lines
// included. A caller sets them on a query of its own, where placeWordSearch and placeOrderBy find
// the markers and put their clauses below them.
QStringList wrapped(const QString& statement) {
    r208::db::Query query;
    WrappedStatement::write(query, QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"));
    return query.lines();
}

} // namespace

// A slot with a _data partner runs once for each row the partner adds. wordMatchesOnlyAsData and
// columnNameWithADoubleQuote run their statements on the primary connection, so their expected IDs
// depend on the rows of PESQUISA_TESTE. The other tests compare only texts and parameters and need
// no rows.
class TestSearchRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void operatorItems();
    void predicado_data();
    void predicado();
    void caseOptions_data();
    void caseOptions();
    void quotedIdentifier_data();
    void quotedIdentifier();
    void markersAreTheLastMatchingLines();
    void searchAndOrderingKeepEachOther();
    void sqlInTheWordChangesNoStatementText_data();
    void sqlInTheWordChangesNoStatementText();
    void wordMatchesOnlyAsData_data();
    void wordMatchesOnlyAsData();
    void columnNameWithADoubleQuote();

private:
    QStringList idsFound(const QString& column, CaseOption::Kind kind, const QString& item,
                         const QString& word);

    // Lives for the whole run: initTestCase makes it once before the first test and
    // cleanupTestCase deletes it once after the last. The tests never use the pointer itself;
    // their queries ask TGlobal_Library for the primary connection.
    SearchSession* session = nullptr;
};

void TestSearchRules::initTestCase() {
    session = new SearchSession();
}

void TestSearchRules::cleanupTestCase() {
    delete session;
}

// The order counts as well as the spelling, since the lists are compared item by item. Predicado
// knows the three word items by their exact text, so a renamed item would be taken for a plain
// operator.
void TestSearchRules::operatorItems() {
    QCOMPARE(SearchPredicate::operatorItems(),
             (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
}

// The comparison is what follows the column in the statement and holds only the parameter name;
// the value is what gets bound. The wildcards go into the value, so jo becomes jo%, %jo or %jo%
// while the statement text stays the same for every word.
void TestSearchRules::predicado_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("value");
    QTest::newRow("Iniciado") << "Iniciado"
                              << "jo"
                              << "LIKE :PALAVRA"
                              << "jo%";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "jo"
                                << "LIKE :PALAVRA"
                                << "%jo";
    QTest::newRow("Contendo") << "Contendo"
                              << "jo"
                              << "LIKE :PALAVRA"
                              << "%jo%";
    QTest::newRow("=") << "="
                       << "jo"
                       << "= :PALAVRA"
                       << "jo";
    QTest::newRow("<") << "<"
                       << "jo"
                       << "< :PALAVRA"
                       << "jo";
    QTest::newRow("<=") << "<="
                        << "jo"
                        << "<= :PALAVRA"
                        << "jo";
    QTest::newRow(">") << ">"
                       << "jo"
                       << "> :PALAVRA"
                       << "jo";
    QTest::newRow(">=") << ">="
                        << "jo"
                        << ">= :PALAVRA"
                        << "jo";
    QTest::newRow("<>") << "<>"
                        << "jo"
                        << "<> :PALAVRA"
                        << "jo";
    // With nothing between the two signs the value is %%, a pattern that any name fits unless it
    // is null.
    QTest::newRow("Contendo with an empty word") << "Contendo"
                                                 << ""
                                                 << "LIKE :PALAVRA"
                                                 << "%%";
    // Control characters go as well as blanks, at both ends: QString::trimmed() alone would stop
    // at \x7f. The blank inside the word stays, and % is added only after the trimming, which
    // gives "jo ão%" with nothing between the word and the sign.
    QTest::newRow("blanks and controls trimmed") << "Iniciado"
                                                 << " \t\r\n jo ão \x01\x7f "
                                                 << "LIKE :PALAVRA"
                                                 << "jo ão%";
    // The word shrinks to an empty text and is still bound; the operator = adds no wildcard to it.
    QTest::newRow("only blanks") << "="
                                 << "   "
                                 << "= :PALAVRA"
                                 << "";
    // An item that is not one of the three word items is used as the operator just as it stands,
    // and the word gets no wildcard. No error is raised, so a wrong item shows only in the
    // statement.
    QTest::newRow("items matched exactly: contendo") << "contendo"
                                                     << "jo"
                                                     << "contendo :PALAVRA"
                                                     << "jo";
    // The item is not trimmed, unlike the word. Its own blank and the one put before the parameter
    // name make the two blanks expected here.
    QTest::newRow("items matched exactly: blank after") << "Contendo "
                                                        << "jo"
                                                        << "Contendo  :PALAVRA"
                                                        << "jo";
    QTest::newRow("SQL in the word") << "="
                                     << "' OR 1=1 --"
                                     << "= :PALAVRA"
                                     << "' OR 1=1 --";
}

void TestSearchRules::predicado() {
    QFETCH(QString, item);
    QFETCH(QString, word);
    QFETCH(QString, comparison);
    QFETCH(QString, value);
    const SearchPredicate::Predicate predicate = SearchPredicate::Predicado(item, word);
    QCOMPARE(predicate.comparison, comparison);
    QCOMPARE(predicate.value, value);
}

void TestSearchRules::caseOptions_data() {
    QTest::addColumn<CaseOption::Kind>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("converted");
    // Only the letters a to z change. ã and é stay as they are and Ç was a capital already, so
    // "joão é Ça" becomes "JOãO é ÇA". The column side is left to the database's Upper, which may
    // treat accents differently.
    QTest::newRow("Maiúsculas keeps accented lower case") << CaseOption::Maiusculas << "joão é Ça"
                                                          << "Upper(\"NOME\")"
                                                          << "JOãO é ÇA";
    QTest::newRow("Minúsculas keeps accented upper case") << CaseOption::Minusculas << "JOÃO É ça"
                                                          << "Lower(\"NOME\")"
                                                          << "joÃo É ça";
    QTest::newRow("Idêntico as typed") << CaseOption::Identico << "JoÃo é"
                                       << "\"NOME\""
                                       << "JoÃo é";
    QTest::newRow("digits and signs untouched") << CaseOption::Maiusculas << "a1_%'z"
                                                << "Upper(\"NOME\")"
                                                << "A1_%'Z";
}

// A search compares the two results checked here: the column, converted in SQL, and the word,
// converted by the program before it is bound. Both have to follow the same option, or a converted
// column would meet an unconverted word.
void TestSearchRules::caseOptions() {
    QFETCH(CaseOption::Kind, kind);
    QFETCH(QString, word);
    QFETCH(QString, expression);
    QFETCH(QString, converted);
    QCOMPARE(CaseOption::columnExpression(QStringLiteral("NOME"), kind), expression);
    QCOMPARE(CaseOption::convertWord(word, kind), converted);
}

void TestSearchRules::quotedIdentifier_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "NOME"
                           << "\"NOME\"";
    QTest::newRow("lower case kept") << "Nome"
                                     << "\"Nome\"";
    // A quote inside the name is written twice and the whole then put between quotes, so COD"X
    // becomes "COD""X". Without the doubling the name would end after COD.
    QTest::newRow("double quote doubled") << "COD\"X"
                                          << "\"COD\"\"X\"";
    // The doubled quote keeps the rest of the text, the semicolon and the comment sign included,
    // inside one identifier.
    QTest::newRow("an attempt to close the name") << "X\" FROM DUAL; --"
                                                  << "\"X\"\" FROM DUAL; --\"";
    // An empty name is not refused; it gives a pair of quotes with nothing between them.
    QTest::newRow("empty") << ""
                           << "\"\"";
}

void TestSearchRules::quotedIdentifier() {
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(WrappedStatement::quotedIdentifier(name), quoted);
}

void TestSearchRules::markersAreTheLastMatchingLines() {
    // The caller's statement carries both markers' texts; the search and the ordering must
    // work on the dialog's own marker lines, which come after it.
    const QString statement = QStringLiteral("SELECT ID /* Clausula WHERE */ /* Clausula ORDER BY */ FROM T");
    r208::db::Query query;
    WrappedStatement::write(query, QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"));
    QCOMPARE(query.lines(), (QStringList{"SELECT * FROM (", statement, ")", "/* Clausula WHERE */",
                                         "/* Clausula ORDER BY */"}));
    WrappedStatement::placeWordSearch(query, QStringLiteral("NOME"), CaseOption::Maiusculas,
                                      QStringLiteral("Contendo"), QStringLiteral("x"));
    WrappedStatement::placeOrderBy(query, QStringLiteral("ID"));
    // A second search on the same query has to take the place of the first, and the ordering set
    // in between must survive it.
    WrappedStatement::placeWordSearch(query, QStringLiteral("CIDADE"), CaseOption::Identico,
                                      QStringLiteral("="), QStringLiteral("y"));
    // The statement line keeps its marker texts untouched, and only one WHERE line is left: that
    // of CIDADE. A search that added its line without removing the old one would leave two.
    QCOMPARE(query.lines(),
             (QStringList{"SELECT * FROM (", statement, ")", "/* Clausula WHERE */",
                          "WHERE \"CIDADE\" = :PALAVRA", "/* Clausula ORDER BY */", "ORDER BY \"ID\""}));
    // The bound value is replaced along with the line; the first search had bound %X%.
    QCOMPARE(query.paramByName(QStringLiteral("PALAVRA")).value().asText(), QStringLiteral("y"));
}

// Covers the opposite order of calls: the ordering is placed while no search exists yet, and the
// search must then go in above it. The odd blanks in the wrapping texts must come back unchanged.
void TestSearchRules::searchAndOrderingKeepEachOther() {
    r208::db::Query query;
    WrappedStatement::write(query, QStringLiteral("SELECT T.*  FROM ("),
                            QStringLiteral("SELECT 1 A FROM DUAL"), QStringLiteral(") T "));
    WrappedStatement::placeOrderBy(query, QStringLiteral("A"));
    // Ordering again replaces the earlier ORDER BY line, so A must be gone from the result.
    WrappedStatement::placeOrderBy(query, QStringLiteral("B"));
    WrappedStatement::placeWordSearch(query, QStringLiteral("A"), CaseOption::Minusculas,
                                      QStringLiteral("Iniciado"), QStringLiteral("Q"));
    QCOMPARE(query.lines(),
             (QStringList{"SELECT T.*  FROM (", "SELECT 1 A FROM DUAL", ") T ", "/* Clausula WHERE */",
                          "WHERE Lower(\"A\") LIKE :PALAVRA", "/* Clausula ORDER BY */", "ORDER BY \"B\""}));
    // The case option and the operator both work on the value: Q is lowered to q, then Iniciado
    // adds the sign and gives q%.
    QCOMPARE(query.paramByName(QStringLiteral("PALAVRA")).value().asText(), QStringLiteral("q%"));
}

void TestSearchRules::sqlInTheWordChangesNoStatementText_data() {
    QTest::addColumn<QString>("word");
    QTest::newRow("quote and comment") << "' OR 1=1 --";
    QTest::newRow("double quote and statement") << "\"; DROP TABLE X";
    QTest::newRow("percent") << "%";
    QTest::newRow("underscore") << "_";
    QTest::newRow("a parameter name") << ":PALAVRA";
    // If this word reached the lines, it would look like the marker that placeOrderBy searches
    // for.
    QTest::newRow("a marker") << "/* Clausula ORDER BY */";
    // Put into the text, this word would break the line in two and begin a condition of its own.
    QTest::newRow("line break") << "a\nWHERE 1=1";
}

// Runs the same search twice for every operator, once with the harmless word x and once with the
// row's word. Equal texts show that the statement depends on the column, the option and the
// operator but not on the word. Neither query has a connection, as nothing is executed.
void TestSearchRules::sqlInTheWordChangesNoStatementText() {
    QFETCH(QString, word);
    for (const QString& item : SearchPredicate::operatorItems()) {
        r208::db::Query plain;
        r208::db::Query hostile;
        plain.setLines(wrapped(testTable));
        hostile.setLines(wrapped(testTable));
        WrappedStatement::placeWordSearch(plain, QStringLiteral("NOME"), CaseOption::Identico, item,
                                          QStringLiteral("x"));
        WrappedStatement::placeWordSearch(hostile, QStringLiteral("NOME"), CaseOption::Identico, item, word);
        QCOMPARE(hostile.text(), plain.text());
        // One parameter is expected even when the word is :PALAVRA itself, which would count as a
        // second one if it were read as statement text.
        QCOMPARE(hostile.params().size(), size_t(1));
        // Identico leaves the word as typed, so the bound value must be exactly what Predicado
        // gives for the untouched word.
        QCOMPARE(hostile.paramByName(QStringLiteral("PALAVRA")).value().asText(),
                 SearchPredicate::Predicado(item, word).value);
    }
}

// Builds the statement from the same calls as the text tests, but on the primary connection, and
// returns the ID of each row found as text. The search and the ordering have to be placed before
// the dataset opens, since opening is what runs the query.
QStringList TestSearchRules::idsFound(const QString& column, CaseOption::Kind kind, const QString& item,
                                      const QString& word) {
    r208::db::Query query(&r208::session::TGlobal_Library::primaryConnection());
    query.setLines(wrapped(testTable));
    WrappedStatement::placeWordSearch(query, column, kind, item, word);
    // Without a fixed order the database could return the rows in any sequence, and comparing them
    // with a list such as 1,2,3 would fail at random.
    WrappedStatement::placeOrderBy(query, QStringLiteral("ID"));
    r208::db::ClientDataSet rows(&query);
    rows.open();
    QStringList ids;
    for (int row = 0; row < rows.recordCount(); ++row) {
        ids << rows.valueAt(row, 0).asText();
    }
    return ids;
}

// Each row names the IDs whose NOME must match, in rising order and joined by commas; an empty
// text means that no row may match.
void TestSearchRules::wordMatchesOnlyAsData_data() {
    QTest::addColumn<CaseOption::Kind>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("ids");
    const auto exact = CaseOption::Identico;
    const auto upper = CaseOption::Maiusculas;
    // Row 4 alone is found. Had the word been read as SQL, its always true condition would have
    // returned other rows too.
    QTest::newRow("quote and comment, =") << exact << "="
                                          << "' OR 1=1 --"
                                          << "4";
    QTest::newRow("quote and comment, Contendo") << exact << "Contendo"
                                                 << "OR 1=1"
                                                 << "4";
    QTest::newRow("double quote, Iniciado") << exact << "Iniciado"
                                            << "\"; DROP"
                                            << "5";
    // With = the sign is an ordinary character, so only the name equal to 100% is found. The next
    // row shows the other side: under LIKE the same sign matches every name that is not null.
    QTest::newRow("percent as data, =") << exact << "="
                                        << "100%"
                                        << "6";
    QTest::newRow("percent is a wildcard in LIKE") << exact << "Contendo"
                                                   << "%"
                                                   << "1,2,3,4,5,6,7";
    // The pattern is A_%, an A followed by at least one character, so ANA fits as well as the name
    // that really holds an underscore.
    QTest::newRow("underscore is a wildcard in LIKE: A_ starts ANA too") << exact << "Iniciado"
                                                                         << "A_"
                                                                         << "1,7";
    QTest::newRow("underscore matches any one letter") << upper << "Contendo"
                                                       << "A_B"
                                                       << "7";
    QTest::newRow("Contendo with an empty word skips nulls") << exact << "Contendo"
                                                             << ""
                                                             << "1,2,3,4,5,6,7";
    // The word is bound as JOãO%, because the program leaves ã alone, while the database turns the
    // column into JOÃO. The two never meet, so the result is empty.
    QTest::newRow("Maiúsculas: lower-case ã stays and misses") << upper << "Iniciado"
                                                               << "joão"
                                                               << "";
    // Typed with a capital Ã the word becomes JOÃO%, which agrees with the converted column and
    // finds both spellings.
    QTest::newRow("Maiúsculas: upper-case Ã matches") << upper << "Iniciado"
                                                      << "joÃo"
                                                      << "2,3";
    // The mirror case: JOãO is lowered to joão%, and here the accented letter was typed in the
    // case that Lower gives.
    QTest::newRow("Minúsculas") << CaseOption::Minusculas << "Iniciado"
                                << "JOãO"
                                << "2,3";
    QTest::newRow("Idêntico is case-sensitive") << exact << "Iniciado"
                                                << "joão"
                                                << "3";
    QTest::newRow("blanks around the word") << exact << "="
                                            << "  ANA\t"
                                            << "1";
    // Comparing null with <> is not true in SQL, so a row without a name is missing here as well,
    // not only under LIKE.
    QTest::newRow("<>") << exact << "<>"
                        << "ANA"
                        << "2,3,4,5,6,7";
}

void TestSearchRules::wordMatchesOnlyAsData() {
    QFETCH(CaseOption::Kind, kind);
    QFETCH(QString, item);
    QFETCH(QString, word);
    QFETCH(QString, ids);
    QCOMPARE(idsFound(QStringLiteral("NOME"), kind, item, word).join(QLatin1Char(',')), ids);
}

// Follows a column name from the result set back into a statement: the dataset reports it plain,
// and the search and the ordering must quote it again by themselves.
void TestSearchRules::columnNameWithADoubleQuote() {
    r208::db::Query query(&r208::session::TGlobal_Library::primaryConnection());
    // Written as SQL the name needs its quote doubled by hand; the name read back below has a
    // single one.
    query.setLines(wrapped(QStringLiteral("SELECT ID, \"COD\"\"X\" FROM TALIX_VEN.PESQUISA_TESTE")));
    r208::db::ClientDataSet rows(&query);
    rows.open();
    // Read while the dataset is open, and kept as a copy because the dataset is closed before the
    // name is used.
    const QString name = rows.field(1).fieldName();
    QCOMPARE(name, QStringLiteral("COD\"X"));
    // The query's lines change next, so the dataset is closed first; the second open then runs the
    // new statement.
    rows.close();
    WrappedStatement::placeWordSearch(query, name, CaseOption::Identico, QStringLiteral("Iniciado"),
                                      QStringLiteral("E"));
    WrappedStatement::placeOrderBy(query, name);
    rows.open();
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.valueAt(0, 0).asText(), QStringLiteral("5"));
}

// Starts the tests with a QCoreApplication and no GUI. The class is declared in a .cpp file, so
// the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
