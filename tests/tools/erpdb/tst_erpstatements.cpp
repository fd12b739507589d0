// The module's statements, word for word, through a real session on the fixture database:
// the session setup, the three shared routines and the report screen's three statements.

#include "ErpTestSupport.h"

#include "erpdb/LogoPicture.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "session/SessionSetup.h"
#include "support/ErpTestDatabase.h"

#include "platform/core/DateTimeValue.h"

#include <QtTest>

using namespace r208;
using namespace r208::erp;
using namespace r208::erpdb;
using namespace r208::erpdb::testing;

namespace {

using sustentabilidade::SustentabilidadeData;

// Report rows as texts: the columns that identify a row, then the counts.
const QString joao = QStringLiteral("529.982.247-25|MT-5103403-0A1B.2C3D.4E5F.6A7B.8C9D.0E1F.2A3B.4C5D|João "
                                    "da Silva|Fazenda Santa Rita|Cuiabá|MT|4|1|2|1|"
                                    "05/03/2024|01 - ABATE BOVINOS|01 - Frigorífico Alfa Ltda|8");
// A property without a city gives NULL for both city and state but keeps its row, and so does a
// lot with no animals in the four counted classes, with a total of 0.
const QString maria = QStringLiteral("012.345.678-90|MT-5103403-AAAA.BBBB.CCCC.DDDD.EEEE.FFFF.0000.1111|"
                                     "Maria Souza|Sítio Sem CEP|NULL|NULL|0|0|0|0|"
                                     "06/03/2024|02 - DESOSSA|01 - Frigorífico Alfa Ltda|0");
// This date has a time of day, so it prints as 06/03/2024 10:15:00, while a date at midnight
// prints without the time.
const QString boaVista =
    QStringLiteral("11.222.333/0001-81|GO-5208707-1111.2222.3333.4444.5555.6666.7777.8888|Agropecuária Boa "
                   "Vista Ltda|Fazenda Boa Vista|"
                   "Goiânia|GO|0|1|0|0|06/03/2024 10:15:00|04 - ABATE BOVINOS|02 - Frigorífico Beta S.A.|1");
const QString pedro =
    QStringLiteral("NULL|GO-5208707-9999.8888.7777.6666.5555.4444.3333.2222|Pedro Sem Documento|Fazenda "
                   "Cidade Desconhecida|NULL|NULL|"
                   "0|0|0|1|07/03/2024|15 - ABATE ESPECIAL|12 - Frigorífico Cento e Vinte e Três Ltda|1");
// The document has only twelve digits and is filled up to a CNPJ of 14. The time, one second
// before midnight on 7 March, is what tests the upper end of the date range.
const QString carlos =
    QStringLiteral("00.123.456/7890-12|GO-5208707-ABCD.EF01.2345.6789.ABCD.EF01.2345.6789|Carlos "
                   "Doze|Fazenda CEP Desconhecido|NULL|NULL|"
                   "0|0|1|0|07/03/2024 23:59:59|04 - ABATE BOVINOS|02 - Frigorífico Beta S.A.|1");

// Binds the four values of the report statement. A QDate has no time, so both bounds stand for the
// start of their day: a final date of 7 March takes in a lot stamped at midnight that day but not
// one stamped later. A line or company of 0 means all of them.
db::BoundValues reportParameters(const QDate& from, const QDate& to, double line, double company) {
    return {
        {QStringLiteral("DATA_INICIAL"), db::ParamType::Date,
         db::Value::dateTime(DateTimeValue::fromDate(from))},
        {QStringLiteral("DATA_FINAL"), db::ParamType::Date, db::Value::dateTime(DateTimeValue::fromDate(to))},
        {QStringLiteral("LINHA"), db::ParamType::Float, db::Value::real(line)},
        {QStringLiteral("CODIGO_EMPRESA"), db::ParamType::Float, db::Value::real(company)},
    };
}

} // namespace

// Runs the statements that SustentabilidadeData hands out, so a change to their text is tested
// here as it stands. Tests whose result depends on the current company open a session of their own
// and leave session_ on company 1.
class ErpStatementsTest : public QObject {
    Q_OBJECT

private:
    ErpTestDatabase* fixture_ = nullptr;
    std::unique_ptr<db::Connection> session_;

private slots:
    void initTestCase() {
        fixture_ = new ErpTestDatabase();
        session_ = fixture_->openSession(1);
    }

    void cleanupTestCase() {
        // Closes the session before the database it is open on is deleted.
        session_.reset();
        delete fixture_;
    }

    // The list starts with the row for all companies, code 0, followed by the granted ones in
    // order of code. Company 4 exists in the fixture but has no grant, so it must not appear.
    void companyListHoldsGrantedCompanies() {
        // The statement is kept as a list of lines; joining them with line feeds gives the text
        // that is run.
        const db::ResultSet result =
            session_->select(SustentabilidadeData::companyStatement().join(QLatin1Char('\n')), {});
        QCOMPARE(result.columns().at(0).name, QStringLiteral("CODIGO"));
        QCOMPARE(result.columns().at(1).name, QStringLiteral("RAZAO_SOCIAL"));
        QCOMPARE(result.columns().at(2).name, QStringLiteral("EMPRESA"));
        QCOMPARE(
            rowTexts(result),
            (QStringList{
                QStringLiteral("0|<Todas>|<Todas>"),
                QStringLiteral("1|Frigorífico Alfa Ltda|(1) Frigorífico Alfa Ltda"),
                QStringLiteral("2|Frigorífico Beta S.A.|(2) Frigorífico Beta S.A."),
                QStringLiteral("3|Frigorífico Gama Ltda|(3) Frigorífico Gama Ltda"),
                QStringLiteral(
                    "123|Frigorífico Cento e Vinte e Três Ltda|(123) Frigorífico Cento e Vinte e Três Ltda"),
            }));
    }

    void lineList_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("company");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all companies, current 1")
            << 1.0 << 0.0
            << QStringList{"0|0|<Todas>|1", "1|1|ABATE BOVINOS|1", "4|2|ABATE BOVINOS|2",
                           "5|3|ABATE BOVINOS|2", "150|123|ABATE ESPECIAL|2"};
        QTest::newRow("all companies, current 2")
            << 2.0 << 0.0
            << QStringList{"0|0|<Todas>|1", "4|2|ABATE BOVINOS|1", "1|1|ABATE BOVINOS|2",
                           "5|3|ABATE BOVINOS|2", "150|123|ABATE ESPECIAL|2"};
        QTest::newRow("one company") << 1.0 << 1.0 << QStringList{"0|0|<Todas>|1", "1|1|ABATE BOVINOS|1"};
        // The "all" row does not depend on any grant, so it is still there when the company filter
        // leaves no line.
        QTest::newRow("company not granted") << 1.0 << 4.0 << QStringList{"0|0|<Todas>|1"};
    }

    void lineList() {
        QFETCH(double, current);
        QFETCH(double, company);
        QFETCH(QStringList, expected);
        // Two companies are at work here: the current one, set with the session, decides the
        // order, and the bound one decides which lines are listed. A new session for each row
        // keeps them independent.
        const auto session = fixture_->openSession(current);
        const db::ResultSet result = session->select(
            SustentabilidadeData::productionLineStatement().join(QLatin1Char('\n')),
            {{QStringLiteral("codigo_empresa"), db::ParamType::Float, db::Value::real(company)}});
        QCOMPARE(result.columns().at(3).name, QStringLiteral("CAMPO_ORDEM"));
        QCOMPARE(rowTexts(result), expected);
    }

    // The rows come in order of date, time included, so the expected lists are compared in order
    // as well.
    void reportRows_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("company");
        QTest::addColumn<QStringList>("expected");
        const QDate march1(2024, 3, 1);
        const QDate march31(2024, 3, 31);
        QTest::newRow("everything in March")
            << march1 << march31 << 0.0 << 0.0 << QStringList{joao, maria, boaVista, pedro, carlos};
        // Both bounds are the same midnight, and the lot is stamped exactly then, so each bound
        // must be inclusive.
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << 0.0 << 0.0 << QStringList{joao};
        // The range ends at the start of 7 March: Pedro's lot, stamped at midnight that day, is
        // in, and Carlos's at 23:59:59 is out.
        QTest::newRow("time of day after the final date")
            << QDate(2024, 3, 6) << QDate(2024, 3, 7) << 0.0 << 0.0 << QStringList{maria, boaVista, pedro};
        QTest::newRow("one company") << march1 << march31 << 0.0 << 2.0 << QStringList{boaVista, carlos};
        QTest::newRow("one line") << march1 << march31 << 2.0 << 0.0 << QStringList{maria};
        // Company 3 is granted, so its empty result comes from its data. Company 4 below is empty
        // because the grant is missing.
        QTest::newRow("company without parameters") << march1 << march31 << 0.0 << 3.0 << QStringList{};
        QTest::newRow("company not granted") << march1 << march31 << 0.0 << 4.0 << QStringList{};
        QTest::newRow("no lots") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 0.0 << 0.0 << QStringList{};
    }

    void reportRows() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, line);
        QFETCH(double, company);
        QFETCH(QStringList, expected);
        const db::ResultSet result =
            session_->select(SustentabilidadeData::reportStatement().join(QLatin1Char('\n')),
                             reportParameters(from, to, line, company));
        QStringList names;
        for (const db::Column& column : result.columns()) {
            names << column.name;
        }
        // The inner parentheses are needed: without them the commas in the braces would split the
        // list into several macro arguments.
        QCOMPARE(names, (QStringList{"FILIAL", "CPF_CNPJ", "NUMERO_CAR", "NOME_PECUARISTA",
                                     "NOME_PROPRIEDADE", "CIDADE", "UF", "NOVILHA", "VACA", "TOURO",
                                     "NOVILHO", "DATA_ABATE", "LINHA_PRODUCAO", "EMPRESA", "TOTAL"}));
        QStringList rows;
        for (const QString& row : rowTexts(result)) {
            // The first column is the same text in each row, so it is checked here and cut off,
            // which keeps it out of the expected texts above.
            QVERIFY(row.startsWith(QLatin1String("FILIAL: RA-DOZEDO|")));
            rows << row.section(QLatin1Char('|'), 1);
        }
        QCOMPARE(rows, expected);
    }

    // The logo must come back byte for byte as stored, whether it is a bitmap behind a blob
    // header, a plain bitmap or a PNG. A null QByteArray stands for "no logo".
    void logoOfTheCurrentCompany_data() {
        QTest::addColumn<double>("company");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray bitmap = LogoPicture::bitmap(qRgb(140, 20, 30));
        QTest::newRow("bitmap with header") << 1.0 << LogoPicture::withBlobHeader(bitmap);
        QTest::newRow("plain bitmap") << 2.0 << bitmap;
        QTest::newRow("png") << 3.0 << LogoPicture::png(qRgb(20, 50, 130));
        QTest::newRow("no logo") << 4.0 << QByteArray();
        QTest::newRow("no such company") << 77.0 << QByteArray();
    }

    void logoOfTheCurrentCompany() {
        QFETCH(double, company);
        QFETCH(QByteArray, expected);
        // The statement takes no parameter: it asks the package for the current company, so the
        // company is chosen by opening the session with it.
        const auto session = fixture_->openSession(company);
        const db::ResultSet result =
            session->select(QStringLiteral("SELECT LOGOTIPO FROM TALIX_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
                                           "TALIX.PKG_TALIX.GET_EMPRESA"),
                            {});
        // An unknown company gives no row at all, while company 4 gives one row whose logo is
        // null. Callers have to handle both.
        if (company == 77.0) {
            QCOMPARE(result.rowCount(), 0);
            return;
        }
        QCOMPARE(result.rowCount(), 1);
        QCOMPARE(result.value(0, 0).isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(result.value(0, 0).asBytes(), expected);
        }
    }

    // Opening the session already sets the company, here 123, and a later SET_EMPRESA replaces it
    // for the same connection.
    void currentCompanyAfterSetup() {
        const auto session = fixture_->openSession(123);
        const db::ResultSet result =
            session->select(QStringLiteral("select TALIX.PKG_TALIX.Get_Empresa EMPRESA from dual"), {});
        QCOMPARE(result.columns().at(0).name, QStringLiteral("EMPRESA"));
        QCOMPARE(result.value(0, 0).asInteger(), 123);
        session->execute(QStringLiteral("BEGIN TALIX.PKG_TALIX.SET_EMPRESA(:empresa); END;"),
                         {{QStringLiteral("empresa"), db::ParamType::Float, db::Value::real(2)}});
        QCOMPARE(session->select(QStringLiteral("select TALIX.PKG_TALIX.Get_Empresa EMPRESA from dual"), {})
                     .value(0, 0)
                     .asInteger(),
                 2);
    }

    // The server's time must lie between two local readings taken around the query. These values
    // count in days, so one second is 1/86400; the margin of a second on both sides is needed
    // because SYSDATE has no fractions of a second and may fall just before the first reading.
    void serverTimeIsLocal() {
        const double before = DateTimeValue::now();
        const db::ResultSet result =
            session_->select(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"), {});
        const double after = DateTimeValue::now();
        // A quoted alias keeps its letter case, unlike the unquoted ones, which come back in
        // capitals.
        QCOMPARE(result.columns().at(0).name, QStringLiteral("Data"));
        const double value = result.value(0, 0).asDateTime();
        const double second = 1.0 / 86400;
        QVERIFY(value >= before - second && value <= after + second);
    }
};

QTEST_GUILESS_MAIN(ErpStatementsTest)
#include "tst_erpstatements.moc"
