// The schema files' rules, the password hashes, the document numbers and the shape of the
// demo data, read straight from the SQLite files.

#include "erp/DocumentNumber.h"
#include "erp/ErpDatabase.h"
#include "erp/ErpSchema.h"
#include "erp/PasswordHash.h"
#include "erp/SqliteFile.h"
#include "erpdb/DemoDataGenerator.h"
#include "support/ErpTestDatabase.h"

#include "platform/core/DatabaseError.h"
#include "reports/supplierchecks/CarNumber.h"
#include "reports/supplierchecks/TaxDocument.h"

#include <QRegularExpression>
#include <QtTest>

using namespace r208;
using namespace r208::erp;
using namespace r208::erpdb;

namespace {

// All values of a one-column query on the attached schema files of a database folder.
QStringList column(const QString& folder, const QString& sql) {
    // The main database is an empty in-memory one. Each schema file is attached under its own
    // schema name, so a query can write TALIX_PEC.LOTE_ABATE and join tables that live in
    // different files. The attaching has to come before prepare, because SQLite resolves table
    // names when it compiles the statement.
    SqliteFile db(QStringLiteral(":memory:"), SqliteFile::Mode::Create);
    const ErpDatabase database(folder);
    for (const QString& schema : ErpSchema::names()) {
        db.attach(database.schemaPath(schema), schema);
    }
    SqliteStatement query = db.prepare(sql);
    QStringList values;
    // One entry per row, in the query's order. A null becomes the text NULL, so callers can tell
    // it from empty text, but not from a stored text that reads NULL.
    while (query.step()) {
        values << (query.isNull(0) ? QStringLiteral("NULL") : query.text(0));
    }
    return values;
}

} // namespace

// Qt Test runs the slots in the order they are declared, between initTestCase and cleanupTestCase.
// Two databases are shared: empty_ collects the rows that columnRules gets accepted, while demo_
// is seeded once and then only read. A new test that writes to empty_ can take keys that
// columnRules counts on.
class ErpSchemaTest : public QObject {
    Q_OBJECT

private:
    // Both stay null until initTestCase, so cleanupTestCase may delete them even when the set-up
    // stopped early.
    ErpTestDatabase* empty_ = nullptr;
    ErpTestDatabase* demo_ = nullptr;

private slots:
    void initTestCase() {
        empty_ = new ErpTestDatabase(false);
        demo_ = new ErpTestDatabase(false);
        // The demo tests lean on these options: demoLots expects exactly 3000 weighings and lots
        // from the first of these days to the last, both included.
        DemoDataGenerator::Options options;
        options.carcasses = 3000;
        options.from = QDate(2024, 3, 1);
        options.to = QDate(2024, 3, 20);
        DemoDataGenerator(options).seed(ErpDatabase(demo_->folder()));
    }

    void cleanupTestCase() {
        delete empty_;
        delete demo_;
    }

    // A stored hash has four parts split by $: scheme, iteration count, salt and hash. Section 1
    // is therefore the count, which must not fall below 100000.
    void passwordHashes() {
        const QString hash = PasswordHash::create(QStringLiteral("senha ção"));
        QVERIFY(hash.startsWith(QLatin1String("pbkdf2-sha256$")));
        QVERIFY(hash.section(QLatin1Char('$'), 1, 1).toInt() >= 100000);
        QVERIFY(!hash.contains(QLatin1String("senha")));
        QVERIFY(PasswordHash::verify(QStringLiteral("senha ção"), hash));
        // Accents count: a password that differs only by ç and ã is another password.
        QVERIFY(!PasswordHash::verify(QStringLiteral("senha cao"), hash));
        QVERIFY(hash != PasswordHash::create(QStringLiteral("senha ção"))); // salted
        // Text that is not in the stored form, or that carries an iteration count of 0, has to
        // give false rather than throw, because an exception would fail this test.
        QVERIFY(!PasswordHash::verify(QStringLiteral("x"), QStringLiteral("x")));
        QVERIFY(!PasswordHash::verify(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA")));
        QVERIFY(!PasswordHash::verify(QString(), QString()));
    }

    // What an unknown user's password is checked against: as slow to check as a real hash (same
    // scheme and iteration count, a salt and a hash part of the real sizes), matched by nothing.
    void decoyHashCostsACheckAndMatchesNothing() {
        const QString decoy = PasswordHash::decoy();
        const QString real = PasswordHash::create(QStringLiteral("no such user"));
        // Sections 0 to 1 compare the scheme and the iteration count in one go, which are what
        // decides how long a check takes.
        QCOMPARE(decoy.section(QLatin1Char('$'), 0, 1), real.section(QLatin1Char('$'), 0, 1));
        // The salts differ from one call to the next, so only their decoded lengths can be
        // compared. The same goes for the hash part below.
        QCOMPARE(QByteArray::fromBase64(decoy.section(QLatin1Char('$'), 2, 2).toLatin1()).size(),
                 QByteArray::fromBase64(real.section(QLatin1Char('$'), 2, 2).toLatin1()).size());
        QCOMPARE(QByteArray::fromBase64(decoy.section(QLatin1Char('$'), 3, 3).toLatin1()).size(),
                 QByteArray::fromBase64(real.section(QLatin1Char('$'), 3, 3).toLatin1()).size());
        // Two calls must not give the same decoy, so a fixed text would fail here.
        QVERIFY(decoy != PasswordHash::decoy());
        // The first password tried is the very one the real hash was made from, so a decoy built
        // by hashing it would be caught.
        for (const QString& password : {QStringLiteral("no such user"), QString(), QStringLiteral("x")}) {
            QVERIFY(!PasswordHash::verify(password, decoy));
        }
    }

    void storedHashesOnly() {
        // UNION ALL keeps equal rows apart, where UNION would merge them and upset the count. A
        // fresh database holds one user and one role, hence two hashes.
        const QStringList hashes =
            column(empty_->folder(), QStringLiteral("SELECT PASSWORD_HASH FROM TALIX.ERP_USERS "
                                                    "UNION ALL SELECT PASSWORD_HASH FROM TALIX.ERP_ROLES"));
        QCOMPARE(hashes.size(), 2);
        for (const QString& hash : hashes) {
            QVERIFY(hash.startsWith(QLatin1String("pbkdf2-sha256$")));
            QVERIFY(!hash.contains(QString::fromUtf8(ErpTestDatabase::password)));
            QVERIFY(!hash.contains(empty_->rolePassword()));
        }
    }

    // A failure that ends the transaction itself (here a trigger's RAISE(ROLLBACK); a full disk
    // or temporary folder can do the same) is told as itself, never as the ROLLBACK that then
    // finds no transaction, and grants none of the companies.
    void failedGrantTellsItsOwnCause() {
        // A database of its own, because the trigger is stored in the schema file and would
        // otherwise stay behind for the tests that share empty_.
        const ErpTestDatabase database(false);
        ErpDatabase erp(database.folder());
        const QSet<qint64> before = erp.grantedCompanies(QString::fromLatin1(ErpTestDatabase::user));
        {
            // The block ends this second connection before grant starts its own work on the same
            // file.
            SqliteFile talix(erp.schemaPath(QStringLiteral("TALIX")), SqliteFile::Mode::ReadWrite);
            talix.execute(
                QStringLiteral("CREATE TRIGGER REFUSE_78 BEFORE INSERT ON %1 WHEN NEW.CODIGO_EMPRESA = 78 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'company 78 refused here'); END")
                    .arg(QString::fromLatin1(ErpSchema::grantsTable)));
        }
        // Stays empty if grant throws nothing, so a grant that went through fails the check on the
        // text as well.
        QString message;
        try {
            erp.grant(QString::fromLatin1(ErpTestDatabase::user), {77, 78});
        } catch (const DatabaseError& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QLatin1String("company 78 refused here")), qPrintable(message));
        // Company 77 passes the trigger, since only 78 is refused. Comparing with the set read
        // beforehand shows that 77 was not kept either: the grant is all or nothing.
        QCOMPARE(erp.grantedCompanies(QString::fromLatin1(ErpTestDatabase::user)), before);
    }

    void documentNumbers_data() {
        QTest::addColumn<QString>("number");
        // Chooses the validator: true for the 11-digit CPF, false for the 14-digit CNPJ.
        QTest::addColumn<bool>("cpf");
        QTest::addColumn<bool>("valid");
        // The first nine digits weighted 10 down to 2 add up to 295. 295 mod 11 is 9 and 11 - 9
        // gives the check digit 2. With that digit included and weights 11 down to 2 the sum is
        // 347, remainder 6, which gives 5. The number ends in 25, so 26 in the next row is wrong.
        QTest::newRow("cpf") << "52998224725" << true << true;
        QTest::newRow("cpf wrong digit") << "52998224726" << true << false;
        // The twelve digits weighted 5 to 2, then 9 to 2, add up to 102, remainder 3, check digit
        // 8. The second pass gives 120, remainder 10, check digit 1. Hence 81, and 82 fails.
        QTest::newRow("cnpj") << "11222333000181" << false << true;
        QTest::newRow("cnpj wrong digit") << "11222333000182" << false << false;
        // Thirteen digits are refused; the validator does not fill in a missing digit.
        QTest::newRow("cnpj short") << "1122233300018" << false << false;
    }

    void documentNumbers() {
        QFETCH(QString, number);
        QFETCH(bool, cpf);
        QFETCH(bool, valid);
        QCOMPARE(cpf ? DocumentNumber::isValidCpf(number) : DocumentNumber::isValidCnpj(number), valid);
    }

    void columnRules_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        // The first arg call fills %1 with the key and the next fills %2 with the date. The date
        // is passed as an SQL literal with its own quotes, so that NULL and a bare number fit too.
        // Each row has a key of its own, so a refusal cannot come from a repeated key.
        const QString lot =
            QStringLiteral("INSERT INTO TALIX_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA, "
                           "ID_DESTINO_ABATE) VALUES (%1, 1, %2, 1)");
        QTest::newRow("date") << lot.arg(1).arg("'2024-03-05 00:00:00'") << true;
        QTest::newRow("date with time") << lot.arg(2).arg("'2024-03-05 13:45:59'") << true;
        QTest::newRow("null date") << lot.arg(3).arg("NULL") << true;
        // The one accepted form is yyyy-MM-dd HH:mm:ss, with a space and the time always there.
        // Text in this form sorts in time order and can be cut by position, which the queries of
        // demoLots rely on.
        QTest::newRow("date without time") << lot.arg(4).arg("'2024-03-05'") << false;
        QTest::newRow("date with T") << lot.arg(5).arg("'2024-03-05T00:00:00'") << false;
        // The shape is right but the day is not: February 2024 has 29 days. A rule that looked
        // only at the pattern would let it through.
        QTest::newRow("impossible day") << lot.arg(6).arg("'2024-02-30 00:00:00'") << false;
        QTest::newRow("date as number") << lot.arg(7).arg("45356.5") << false;
        // Missing text has to be stored as NULL, never as ''. Key 1 is used again by the last row
        // below, which works because nothing is stored here.
        QTest::newRow("empty text") << "INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, '')"
                                    << false;
        QTest::newRow("empty document")
            << "INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (2, 'A', '')" << false;
        // The second value repeats the first. SQLite undoes the whole statement, the first value
        // included, so the last row can still insert company 1.
        QTest::newRow("duplicate key")
            << "INSERT INTO TALIX_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (1), (1)" << false;
        // Several statements in one text, accepted only if none of them fails. They name just some
        // of each table's columns, so a new required column without a default would break this
        // row. The weighing comes before the kind of cattle it names, so parent rows need not
        // exist first.
        QTest::newRow("only the named columns")
            << "INSERT INTO TALIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'A', "
               "X'00');"
               "INSERT INTO TALIX_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, "
               "TIPO_PROCESSO) VALUES (1, 1, 'L', 1, 'M');"
               "INSERT INTO TALIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'C', 'MT');"
               "INSERT INTO TALIX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('78000000', 1);"
               "INSERT INTO TALIX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (1, 'D');"
               "INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
               "PESO) VALUES (1, 1, 1, 250.125);"
               "INSERT INTO TALIX_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO, DESCRICAO) VALUES (1, 'F', "
               "'VACA');"
               "INSERT INTO TALIX_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO, "
               "ID_PROPRIEDADE_RURAL,"
               " ID_ENTIDADE_ACESSOR, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES (1, 1, 1, NULL, 1, 1);"
               "INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 'E', '52998224725');"
               "INSERT INTO TALIX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NUMERO_CAR, DESCRICAO, CEP) "
               "VALUES (1, 'MT-1', 'P', '78000000');"
               "INSERT INTO TALIX_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (1);"
            << true;
    }

    // The rows of the data table run in order against the same empty_ database, and what an
    // earlier row stored is still there for the later ones.
    void columnRules() {
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        bool done = true;
        // Only a DatabaseError counts as a refusal; an exception of another type escapes and fails
        // the test.
        try {
            empty_->executeAdministrative(statement);
        } catch (const DatabaseError&) {
            done = false;
        }
        QCOMPARE(done, accepted);
    }

    void demoCompanies() {
        const QString folder = demo_->folder();
        // Exactly one company has no parameters row. NOT IN is never true once the inner list
        // holds a NULL, so a null company code there would turn the 1 into 0.
        QCOMPARE(
            column(folder,
                   QStringLiteral("SELECT CODIGO_EMPRESA FROM TALIX_FIS.EMPRESA WHERE CODIGO_EMPRESA NOT IN "
                                  "(SELECT CODIGO_EMPRESA FROM TALIX_PEC.PARAMETROS)"))
                .size(),
            1);
        // hex writes two digits per byte, so characters 1 to 4 are the first two bytes, and six
        // characters from position 3 are bytes 2 to 4. A logo of no listed kind falls through the
        // CASE to NULL.
        const QStringList logos =
            column(folder, QStringLiteral("SELECT CASE WHEN LOGOTIPO IS NULL THEN 'none' "
                                          "WHEN substr(hex(LOGOTIPO), 1, 4) = '424D' THEN 'bmp' "
                                          "WHEN substr(hex(LOGOTIPO), 1, 8) = '01000001' THEN 'headed' "
                                          "WHEN substr(hex(LOGOTIPO), 3, 6) = '504E47' THEN 'png' END "
                                          "FROM TALIX_FIS.EMPRESA ORDER BY 1"));
        // Four companies, one per kind, in the alphabetical order set by ORDER BY 1. A fifth
        // company or an unknown logo would make the lists differ.
        QCOMPARE(logos, (QStringList{"bmp", "headed", "none", "png"}));
        QVERIFY(
            column(folder, QStringLiteral("SELECT count(*) FROM TALIX_PCP.LINHA_PRODUCAO WHERE ATIVA = 0"))
                .first()
                .toInt() > 0);
        QVERIFY(
            column(folder,
                   QStringLiteral("SELECT count(*) FROM TALIX_PCP.LINHA_PRODUCAO WHERE TIPO_PROCESSO <> 'M'"))
                .first()
                .toInt() > 0);
    }

    void demoProducers() {
        const QString folder = demo_->folder();
        int cpfs = 0;
        int cnpjs = 0;
        QStringList documentFaults;
        for (const QString& number :
             column(folder, QStringLiteral("SELECT CPF_CNPJ FROM TALIX_VEN.ENTIDADE"))) {
            // column() turns a null document into this text. It is given to the checker as a null
            // string, and whatever that finds is collected with the other faults.
            if (number == QLatin1String("NULL")) {
                documentFaults << supplierchecks::TaxDocument::finding(QString());
                continue;
            }
            // The report pads a CPF stored without its leading zero.
            const QString document =
                number.size() > 11 ? number : number.rightJustified(11, QLatin1Char('0'));
            const QString finding = supplierchecks::TaxDocument::finding(document);
            // A number with a finding is set aside here, so the counts of CPFs and CNPJs below
            // hold valid numbers only.
            if (!finding.isEmpty()) {
                documentFaults << finding;
                continue;
            }
            // The stored length decides the kind: 11 digits or fewer is a CPF, more is a CNPJ. A
            // stored 1234567890 is checked as 01234567890, while a CNPJ is checked just as it is
            // stored.
            QVERIFY2(number.size() > 11 ? DocumentNumber::isValidCnpj(number)
                                        : DocumentNumber::isValidCpf(document),
                     qPrintable(number));
            ++(number.size() > 11 ? cnpjs : cpfs);
        }
        // The deliberate faults of the latest lots' producers, and nothing else.
        documentFaults.sort();
        // One CPF of equal digits, one missing document and two numbers with wrong check digits
        // make 1 + 1 + 2 = 4.
        QCOMPARE(documentFaults.size(), 4);
        QVERIFY2(documentFaults.contains(QStringLiteral("CPF com todos os dígitos iguais")),
                 qPrintable(documentFaults.join('|')));
        QVERIFY(documentFaults.contains(QStringLiteral("CNPJ com dígitos verificadores inválidos")));
        QVERIFY(documentFaults.contains(QStringLiteral("sem CPF/CNPJ")));
        // filter looks for part of the text, so this takes in the CNPJ message checked above and
        // one more with the same ending.
        QCOMPARE(documentFaults.filter(QStringLiteral("dígitos verificadores inválidos")).size(), 2);
        QVERIFY(cpfs > 100 && cnpjs > 20);
        // Some producers are entered more than once under the same name and document, so a query
        // that treats that pair as a key meets duplicates here.
        QVERIFY(column(folder,
                       QStringLiteral("SELECT count(*) FROM (SELECT NOME, CPF_CNPJ FROM TALIX_VEN.ENTIDADE "
                                      "GROUP BY NOME, CPF_CNPJ HAVING count(*) > 1)"))
                    .first()
                    .toInt() > 0);
        // A state, seven digits, then eight groups of four hexadecimal digits: one group followed
        // by seven more, each after a dot.
        const QRegularExpression car(QStringLiteral("^(MT|GO|PA|MS)-\\d{7}-[0-9A-F]{4}(\\.[0-9A-F]{4}){7}$"));
        // The LEFT JOINs keep properties whose CEP is null or unknown, and ifnull is needed
        // because joining text with NULL gives NULL, which would lose the number too. Such a
        // property arrives as its number, a bar and no state.
        const QStringList cars = column(
            folder,
            QStringLiteral("SELECT ifnull(PR.NUMERO_CAR, '') || '|' || ifnull(C.UF, '')"
                           " FROM TALIX_PEC.PROPRIEDADE_RURAL PR LEFT JOIN TALIX_FIN.CEP ON CEP.CEP = PR.CEP"
                           " LEFT JOIN TALIX_FIN.CIDADE C ON C.ID_CIDADE = CEP.CODIGO_CIDADE"));
        QStringList carFaults;
        for (const QString& numberAndState : cars) {
            const QString number = numberAndState.section(QLatin1Char('|'), 0, 0);
            const QString finding =
                supplierchecks::CarNumber::finding(number, numberAndState.section(QLatin1Char('|'), 1));
            if (finding.isEmpty()) {
                QVERIFY2(car.match(number).hasMatch(), qPrintable(number));
            } else {
                // Only the first two words are kept, so the comparison below names the kind of
                // fault and does not depend on the rest of the message.
                carFaults << finding.section(QLatin1Char(' '), 0, 1);
            }
        }
        // The deliberate faults of the latest lots' properties, and nothing else.
        carFaults.sort();
        // One fault of each kind and no other. Capitals sort before small letters, which puts sem
        // CAR last.
        QCOMPARE(carFaults, (QStringList{"CAR com", "CAR de", "CAR fora", "sem CAR"}));
        // The null test is needed beside NOT IN, since NULL NOT IN (...) is not true and such rows
        // would go uncounted.
        QVERIFY(column(folder,
                       QStringLiteral(
                           "SELECT count(*) FROM TALIX_PEC.PROPRIEDADE_RURAL WHERE CEP IS NULL OR CEP NOT "
                           "IN (SELECT CEP FROM TALIX_FIN.CEP)"))
                    .first()
                    .toInt() > 0);
    }

    void demoLots() {
        const QString folder = demo_->folder();
        QCOMPARE(column(folder, QStringLiteral("SELECT count(*) FROM TALIX_PEC.CARCACA_PESAGEM")),
                 QStringList{"3000"});
        const QStringList sizes =
            column(folder, QStringLiteral("SELECT min(n) || ' ' || max(n) FROM (SELECT count(*) n FROM "
                                          "TALIX_PEC.CARCACA_PESAGEM GROUP BY ID_LOTE_ABATE ORDER BY "
                                          "ID_LOTE_ABATE LIMIT -1 OFFSET 0)"));
        // The text reads as smallest and largest with a space between, so section 1 is the largest
        // lot. No lot may hold more than 80 carcasses.
        QVERIFY(sizes.first().section(QLatin1Char(' '), 1).toInt() <= 80);
        QVERIFY(
            column(folder,
                   QStringLiteral("SELECT count(*) FROM TALIX_PEC.LOTE_ABATE WHERE ID_DESTINO_ABATE IS NULL"))
                .first()
                .toInt() > 0);
        // Position 12 is where the time starts: 2024-03-05 13:45:59 gives 13:45:59. The demo needs
        // lots with a time of day as well as lots at midnight, counted next, so that period limits
        // meet both.
        QVERIFY(column(folder,
                       QStringLiteral(
                           "SELECT count(*) FROM TALIX_PEC.LOTE_ABATE WHERE substr(DATA, 12) <> '00:00:00'"))
                    .first()
                    .toInt() > 0);
        QVERIFY(column(folder,
                       QStringLiteral(
                           "SELECT count(*) FROM TALIX_PEC.LOTE_ABATE WHERE substr(DATA, 12) = '00:00:00'"))
                    .first()
                    .toInt() > 0);
        // Comparing the dates as text gives the right order because year, month and day come first
        // to last with fixed widths.
        QCOMPARE(column(folder, QStringLiteral("SELECT min(substr(DATA, 1, 10)) || ' ' || max(substr(DATA, "
                                               "1, 10)) FROM TALIX_PEC.LOTE_ABATE")),
                 QStringList{"2024-03-01 2024-03-20"});
        // Each day that has lots has at least three. A day without lots forms no group and goes
        // unnoticed here.
        QVERIFY(column(folder, QStringLiteral(
                                   "SELECT min(n) FROM (SELECT count(*) n FROM TALIX_PEC.LOTE_ABATE GROUP BY "
                                   "substr(DATA, 1, 10))"))
                    .first()
                    .toInt() > 2);
        // Every category rule is met by some kind: heifers and bulls in both letter cases, no description,
        // other sex.
        const QStringList kinds = column(
            folder,
            QStringLiteral("SELECT SEXO || ':' || ifnull(DESCRICAO, 'NULL') FROM TALIX_PEC.ESPECIE_GADO"));
        QVERIFY(kinds.contains(QStringLiteral("F:NOVILHA")));
        QVERIFY(kinds.contains(QStringLiteral("F:novilha precoce")));
        QVERIFY(kinds.contains(QStringLiteral("M:BOI INTEIRO")));
        QVERIFY(kinds.contains(QStringLiteral("F:NULL")));
        // Matches a kind whose sex is one character other than F or M. A null sex would arrive as
        // the text NULL, which has no colon in second place and so does not count.
        QVERIFY(!kinds.filter(QRegularExpression(QStringLiteral("^[^FM]:"))).isEmpty());
    }
};

// No GUI application is created, so the test runs without a display.
QTEST_GUILESS_MAIN(ErpSchemaTest)
#include "tst_erpschema.moc"
