// Restriction lists read from their CSV files and matched against report rows' suppliers.
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "reports/supplierchecks/RestrictionList.h"
#include "reports/supplierchecks/RestrictionMatcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace r208;
using namespace r208::supplierchecks;

namespace {

// A sound CPF, a sound CNPJ and a sound alphanumeric CNPJ, as the report prints them.
const QString cpf = QStringLiteral("529.982.247-25");
const QString cnpj = QStringLiteral("11.222.333/0001-81");
// Holds letters before the two final digits, so code that strips a document down to its digits
// would lose part of it.
const QString letterCnpj = QStringLiteral("12.ABC.345/01DE-35");
const QString car = QStringLiteral("MT-5107925-1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A");

// Column order for the rows the tests append: a row such as "52998224725,,,,,\n" has a document
// and five empty fields.
const QByteArray header = "CPF/CNPJ,CAR,Nome,Fonte,Motivo,Data\n";

struct Supplier {
    QString document;
    QString name;
    QString car;
};

} // namespace

// Each test writes a small CSV file, reads it with RestrictionList and checks the entries and
// problems, or passes the lists on to RestrictionMatcher. The folder lasts for the whole class,
// and write replaces a file of the same name.
class RestrictionListsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and data row, so a folder that could not be created stops the test
    // before a write is tried.
    void init() { QVERIFY(folder_.isValid()); }
    void matching_data();
    void matching();
    void headerInAnyOrderCaseAndAccentsWithSemicolonsAndMark();
    void sourceDefaultsToTheFileName();
    void damagedRowsAreReportedAndTheRestIsUsed();
    void filesThatAreNoList_data();
    void filesThatAreNoList();
    void matchesComeInTheListsOrder();

private:
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = folder_.filePath(name);
        QFile file(path);
        // QVERIFY returns without a value and so can't be used in a function that returns a path.
        // qFatal ends the program instead, because no test means anything without its input file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }
    QTemporaryDir folder_;
};

// One list row against one supplier: whether it matches, and by which field.
void RestrictionListsTest::matching_data() {
    QTest::addColumn<QByteArray>("listRow");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("supplierCar");
    QTest::addColumn<QString>("found"); // "" none, "D" document, "C" CAR, "DC" both

    const QByteArray none = "";
    QTest::newRow("full CPF, punctuated")
        << QByteArray("529.982.247-25,,,,,\n") << cpf << "Ana" << car << "D";
    QTest::newRow("full CPF, bare digits") << QByteArray("52998224725,,,,,\n") << cpf << "Ana" << car << "D";
    // Differs from the supplier's CPF only in the last digit, which makes its check digits wrong.
    // As matching() also demands an empty problem list, the reader has to accept such a number and
    // the matcher has to tell the two apart.
    QTest::newRow("another CPF") << QByteArray("52998224726,,,,,\n") << cpf << "Ana" << car << "";
    QTest::newRow("CNPJ") << QByteArray("11222333000181,,,,,\n") << cnpj << "Ana" << car << "D";
    QTest::newRow("CNPJ with letters, small in the list")
        << QByteArray("12.abc.345/01de-35,,,,,\n") << letterCnpj << "Ana" << car << "D";
    // Without punctuation this CNPJ is 00529982247250, which contains the CPF's eleven digits from
    // the third place on. Comparing by substring would give a false match here; whole documents
    // must be compared.
    QTest::newRow("CPF does not match a CNPJ holding its digits")
        << QByteArray("52998224725,,,,,\n") << QStringLiteral("00.529.982/2472-50") << "Ana" << car << "";
    // The mask leaves the six middle digits, 982247, to compare. Many people can share these, so
    // the name has to agree as well; the rows below vary the name and the digits in turn.
    QTest::newRow("masked CPF, same name")
        << QByteArray("***.982.247-**,,Ana Luísa Souza,,,\n") << cpf << "Ana Luísa Souza" << car << "D";
    // Names compare without regard to case, accents, repeated blanks or blanks at the end.
    QTest::newRow("masked CPF, name in other case, accents and blanks")
        << QByteArray("***.982.247-**,,ANA   LUISA  souza ,,,\n") << cpf << "Ana Luísa Souza" << car << "D";
    QTest::newRow("masked CPF, another name")
        << QByteArray("***.982.247-**,,Ana Luísa Santos,,,\n") << cpf << "Ana Luísa Souza" << car << "";
    QTest::newRow("masked CPF, other visible digits")
        << QByteArray("***.982.248-**,,Ana Luísa Souza,,,\n") << cpf << "Ana Luísa Souza" << car << "";
    // The same name alone is not enough: with no document on the supplier's side, there are no
    // digits to hold against the mask.
    QTest::newRow("masked CPF, producer without a document")
        << QByteArray("***.982.247-**,,Ana Luísa Souza,,,\n") << QString() << "Ana Luísa Souza" << car << "";
    QTest::newRow("CAR with its dots")
        << QByteArray(",MT-5107925-1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A,,,,\n") << cpf << "Ana" << car
        << "C";
    // Dots, blanks and case don't count in a CAR, so this spelling equals the dotted one above.
    // The next row changes only the final character and must not match.
    QTest::newRow("CAR without dots, small letters, blanks")
        << QByteArray(",mt-5107925- 1b3c5e7a9d2f4b6c8e0a1c3e5f7b9d2a,,,,\n") << cpf << "Ana" << car << "C";
    QTest::newRow("another CAR") << QByteArray(",MT-5107925-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2B,,,,\n") << cpf
                                 << "Ana" << car << "";
    // One list row can match by both fields and then yields two matches, the document first, hence
    // "DC" and not "CD".
    QTest::newRow("document and CAR")
        << QByteArray("52998224725,MT-5107925-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A,,,,\n") << cpf << "Ana" << car
        << "DC";
    // An empty CAR on the supplier's side must not match, though the row has no document to decide
    // by.
    QTest::newRow("supplier without CAR") << QByteArray(",MT-5107925-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A,,,,\n")
                                          << cpf << "Ana" << QString() << "";
}

void RestrictionListsTest::matching() {
    QFETCH(QByteArray, listRow);
    QFETCH(QString, document);
    QFETCH(QString, name);
    QFETCH(QString, supplierCar);
    QFETCH(QString, found);
    std::vector<RestrictionList> lists;
    lists.push_back(RestrictionList::read(write(QStringLiteral("lista.csv"), header + listRow)));
    // The row must be read without complaint. Otherwise a row dropped as damaged would look the
    // same as one that rightly finds no match.
    QCOMPARE(lists.front().problems().size(), std::size_t(0));
    const RestrictionMatcher matcher(std::move(lists));
    QString fields;
    // Turns the matches into one letter each, in the order returned, so a single comparison checks
    // their number, kind and order.
    for (const auto& match : matcher.matches(document, name, supplierCar)) {
        fields += match.field == RestrictionMatcher::Field::Document ? QLatin1Char('D') : QLatin1Char('C');
    }
    QCOMPARE(fields, found);
}

void RestrictionListsTest::headerInAnyOrderCaseAndAccentsWithSemicolonsAndMark() {
    // Starts with the UTF-8 byte order mark, which must not become part of the first column's
    // name. "Número" is a column the list has no use for, and it must not shift the others or
    // count as a problem.
    const QByteArray text = "\xEF\xBB\xBF"
                            "data; MOTIVO ;Documento;fonte;Número;nome\r\n"
                            "15/03/2025;\"Trabalho; análogo\";529.982.247-25;Lista Suja;7;Ana\r\n"
                            "2026-01-31;Embargo;11222333000181;IBAMA;8;\r\n";
    const RestrictionList list = RestrictionList::read(write(QStringLiteral("l.csv"), text));
    QCOMPARE(list.problems().size(), std::size_t(0));
    QCOMPARE(list.entries().size(), std::size_t(2));
    const RestrictionList::Entry& first = list.entries()[0];
    // The document is kept without punctuation, so the two spellings in this file end up in the
    // same form.
    QCOMPARE(first.document, std::string("52998224725"));
    QCOMPARE(list.source(first), QStringLiteral("Lista Suja"));
    // The semicolon inside the quotes belongs to the text and doesn't start a new column.
    QCOMPARE(list.reason(first), QStringLiteral("Trabalho; análogo"));
    // Both date forms are read: day/month/year here and year-month-day in the second entry.
    QCOMPARE(first.since(), QDate(2025, 3, 15));
    QCOMPARE(first.line, 2);
    QCOMPARE(list.entries()[1].since(), QDate(2026, 1, 31));
    QCOMPARE(list.source(list.entries()[1]), QStringLiteral("IBAMA"));
}

void RestrictionListsTest::sourceDefaultsToTheFileName() {
    const RestrictionList list = RestrictionList::read(
        write(QStringLiteral("bloqueados.csv"), "CPF;Fonte\n52998224725;\n11222333000181;X\n"));
    // The column exists but its field is empty, and the file's name stands in, without its folder.
    // The text is asked of the list, not of the entry.
    QCOMPARE(list.source(list.entries()[0]), QStringLiteral("bloqueados.csv"));
    QCOMPARE(list.source(list.entries()[1]), QStringLiteral("X"));
    // The file has no reason column at all, which gives an empty text and no error.
    QCOMPARE(list.reason(list.entries()[0]), QString());
}

// Each bad line is told with its number and left out; the good lines around it are used.
void RestrictionListsTest::damagedRowsAreReportedAndTheRestIsUsed() {
    // The numbers at the right are line numbers in the file, which the expected problems and
    // entries below refer to.
    const QByteArray text = header + "52998224725,,,,,\n"                                 // 2 good
                                     ",,Sem Nada,F,M,01/01/2025\n"                        // 3 neither
                                     "12345,,,,,\n"                                       // 4 bad document
                                     "***.982.247-**,,,,,\n"                              // 5 masked, no name
                                     "11222333000181,,,,,32/13/2025\n"                    // 6 bad date, kept
                                     "\n"                                                 // 7 empty
                                     "\"52998224725,,,,,\n"                               // 8 stray quote
                                     ",MT-5107925-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A,,,,\n" // 9 good
                                     "\"multi\nline\",,,,,\n"                             // 10-11 neither
                                     "\"52998224725,,,,,\n";                              // 12 never closed
    const RestrictionList list = RestrictionList::read(write(QStringLiteral("d.csv"), text));
    QStringList problems;
    for (const auto& problem : list.problems()) {
        problems << QStringLiteral("%1: %2").arg(problem.line).arg(problem.text);
    }
    QCOMPARE(problems, (QStringList{
                           "3: sem CPF/CNPJ nem CAR",
                           "4: documento \"12345\" não é um CPF nem um CNPJ",
                           "5: documento mascarado \"***.982.247-**\" sem nome: não identifica ninguém",
                           "6: data \"32/13/2025\" inválida; a linha vale sem data",
                           "8: aspas sem fechamento ou fora do lugar",
                           "10: documento \"multi\nline\" não é um CPF nem um CNPJ",
                           "12: aspas sem fechamento ou fora do lugar",
                       }));
    QList<int> lines;
    for (const auto& entry : list.entries()) {
        lines << entry.line;
    }
    QCOMPARE(lines, (QList<int>{2, 6, 9}));
}

void RestrictionListsTest::filesThatAreNoList_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "está vazia";
    // Blank lines alone count as empty, whether they end in LF or CRLF.
    QTest::newRow("only blank lines") << QByteArray("\n\r\n") << "está vazia";
    QTest::newRow("no document or CAR column")
        << QByteArray("Nome,Motivo\nAna,x\n") << "não tem coluna CPF/CNPJ nem CAR";
}

void RestrictionListsTest::filesThatAreNoList() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString path = write(QStringLiteral("x.csv"), text);
    try {
        RestrictionList::read(path);
        QFAIL("read a file that is no list");
    } catch (const IoError&) {
        // The file can be opened and read; its content is what's wrong. That must be told apart
        // from a file that can't be read, for which matchesComeInTheListsOrder expects an IoError.
        QFAIL("not an input/output error");
    } catch (const Error& error) {
        // The message has to name the file as well as the reason, so that a user with several
        // lists knows which one to look at.
        QVERIFY2(error.message().contains(message) && error.message().contains(path),
                 qPrintable(error.message()));
    }
}

void RestrictionListsTest::matchesComeInTheListsOrder() {
    std::vector<RestrictionList> lists;
    // The first row has neither document nor CAR and gives no entry. The other two hold the same
    // document, and both must be returned: duplicates are not merged.
    lists.push_back(RestrictionList::read(
        write(QStringLiteral("a.csv"), header + ",,"
                                                "Ana,,,\n52998224725,,,A,2,\n52998224725,,,A,1,\n")));
    // The CAR row stands before the document row here, the reverse of the order expected from the
    // matcher.
    lists.push_back(RestrictionList::read(
        write(QStringLiteral("b.csv"),
              header + ",MT-5107925-1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A,,B,3,\n***.982.247-**,,ana,B,4,\n")));
    try {
        // A missing file raises an error and is not taken for an empty list. The two lists already
        // read are not affected.
        RestrictionList::read(folder_.filePath(QStringLiteral("missing.csv")));
        QFAIL("read a missing file");
    } catch (const IoError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("missing.csv")), qPrintable(error.message()));
    }
    const RestrictionMatcher matcher(std::move(lists));
    QStringList reasons;
    for (const auto& match : matcher.matches(cpf, QStringLiteral("Ana"), car)) {
        reasons << match.list->reason(*match.entry);
    }
    // The reasons serve as labels. The first list gives 2 and 1, in file order and not sorted. The
    // second gives 4 before 3, because its document match comes ahead of its CAR match although
    // the CAR row is written first.
    QCOMPARE(reasons, (QStringList{"2", "1", "4", "3"}));
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(RestrictionListsTest)
#include "tst_restrictionlists.moc"
