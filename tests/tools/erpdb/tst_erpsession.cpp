// Logons, the role gate, hidden security tables, read-only module connections and the ERP's
// routines, each through a real embedded session on the small fixture database.

#include "ErpTestSupport.h"

#include "erp/ErpCatalog.h"
#include "erp/ErpDatabase.h"
#include "session/SessionSetup.h"
#include "support/ErpTestDatabase.h"

#include <QtTest>

using namespace r208;
using namespace r208::erp;
using namespace r208::erpdb;
using namespace r208::erpdb::testing;

// Shares one fixture database and one ready session across the tests. A test that changes session
// state or needs a bare logon opens its own connection, so session_ keeps company 1 current for
// the others. Refusals are compared as Oracle error numbers, with 0 standing for success.
class ErpSessionTest : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase, so the slow build of the database
    // happens once for all rows and tests.
    ErpTestDatabase* fixture_ = nullptr;
    std::unique_ptr<db::Connection> session_;

    db::ResultSet select(const QString& statement, const db::BoundValues& parameters = {}) {
        return session_->select(statement, parameters);
    }

    // Evaluates one SQL expression through dual and returns it as text. SQL null becomes the word
    // NULL, which lets a data row expect it like any other value. The expression is pasted into
    // the statement and not bound, so it can hold a whole routine call.
    QString single(const QString& expression) {
        const db::ResultSet result = select(QStringLiteral("select %1 X from dual").arg(expression));
        const db::Value& value = result.value(0, 0);
        return value.isNull() ? QStringLiteral("NULL") : value.asText();
    }

    // Opens a connection with nothing but the logon: SessionSetup is not run, so the role is still
    // off and no current company is set. A refused logon surfaces from open(), which is why
    // callers that expect one wrap this in oracleCodeOf.
    std::unique_ptr<db::Connection> logon(const QString& user, const QString& password) {
        auto connection = std::make_unique<db::Connection>();
        connection->params().setValue(QStringLiteral("Database"), fixture_->databaseText());
        connection->params().setValue(QStringLiteral("User_Name"), user);
        connection->params().setValue(QStringLiteral("Password"), password);
        connection->open();
        return connection;
    }

private slots:
    void initTestCase() {
        fixture_ = new ErpTestDatabase();
        session_ = fixture_->openSession(1);
    }

    void cleanupTestCase() {
        // The session is open on the fixture's database, so it has to go before the fixture does.
        session_.reset();
        delete fixture_;
    }

    // User names match in either letter case, while passwords must match exactly. The unknown user
    // comes with a password that is right for ANALISTA, so only the name can cause that refusal.
    void logonChecksUserAndPassword_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "ANALISTA"
                               << "senha do analista" << true;
        QTest::newRow("user name in small letters") << "analista"
                                                    << "senha do analista" << true;
        QTest::newRow("wrong password") << "ANALISTA"
                                        << "senha errada" << false;
        QTest::newRow("password in other case") << "ANALISTA"
                                                << "SENHA DO ANALISTA" << false;
        QTest::newRow("unknown user") << "NINGUEM"
                                      << "senha do analista" << false;
        QTest::newRow("empty password") << "ANALISTA"
                                        << "" << false;
    }

    void logonChecksUserAndPassword() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QString message;
        // The connection that logon returns is dropped at once inside the lambda; only the code
        // and the message matter here.
        const int code = oracleCodeOf([&] { logon(user, password); }, &message);
        QCOMPARE(code, accepted ? 0 : 1017);
        if (!accepted) {
            // The same words whether the user or the password was wrong, and no password in them.
            QCOMPARE(message, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        }
    }

    // Walks one connection through the gate: closed after logon, still closed after a wrong role
    // password, open after the session setup. The same statement is used each time, so the role is
    // the only thing that changes.
    void schemasOpenOnlyWithTheRole() {
        const auto connection = logon(QStringLiteral("ANALISTA"), QStringLiteral("senha do analista"));
        const QString statement = QStringLiteral("select count(*) N from talix_fis.empresa");
        // ORA-00942 is Oracle's "table or view does not exist", so a closed schema looks the same
        // as a missing one.
        QCOMPARE(oracleCodeOf([&] { connection->select(statement, {}); }), 942);

        QString message;
        QCOMPARE(
            oracleCodeOf(
                [&] {
                    // The password is part of the statement text, so an error that quoted the
                    // statement would give it away. The check on the message below guards against
                    // that.
                    connection->execute(
                        QStringLiteral("SET ROLE TALIX_USER IDENTIFIED BY WRONG0PASSWORD0WRONG0PASSWORD"),
                        {});
                },
                &message),
            1979);
        QVERIFY(!message.contains(QLatin1String("WRONG0PASSWORD")));
        QCOMPARE(oracleCodeOf([&] { connection->select(statement, {}); }), 942);

        // The count is 5 because the role opens the whole table: companies 1, 2, 3, 4 and 123,
        // including 4, which the user has no grant for. Limiting rows to granted companies is left
        // to the statements.
        session::SessionSetup::run(*connection, fixture_->rolePassword(), 1);
        QCOMPARE(rowTexts(connection->select(statement, {})), QStringList{QStringLiteral("5")});
    }

    // The password given is the right one for the module's role, so the refusal must come from the
    // role name. That is why the code is 1924 and not 1979, the code for a wrong role password.
    void unknownRoleIsRefused() {
        const auto connection = logon(QStringLiteral("ANALISTA"), QStringLiteral("senha do analista"));
        QCOMPARE(oracleCodeOf([&] {
                     connection->execute(
                         QStringLiteral("SET ROLE DBA IDENTIFIED BY ") + fixture_->rolePassword(), {});
                 }),
                 1924);
    }

    // The same tables are tried by plain name, in capitals, by a single column and inside a
    // sub-select, so the refusal cannot depend on how the statement is spelled. The last row asks
    // for SQLite's own catalogue, which would list the tables of the schema.
    void securityTablesAreNeverReadable_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("users") << "select * from talix.erp_users";
        QTest::newRow("password hashes")
            << "select password_hash from TALIX.ERP_USERS where login = 'ANALISTA'";
        QTest::newRow("roles") << "select * from talix.erp_roles";
        QTest::newRow("grants") << "select * from talix.erp_company_grants";
        QTest::newRow("in a sub-select") << "select (select count(*) from talix.erp_users) N from dual";
        QTest::newRow("schema listing") << "select name from talix.sqlite_master";
    }

    // Runs on session_, whose role is already on, so the 942 here comes from the tables being
    // hidden and not from the role gate. The message must not carry any piece of a stored password
    // hash either.
    void securityTablesAreNeverReadable() {
        QFETCH(QString, statement);
        QString message;
        QCOMPARE(oracleCodeOf([&] { select(statement); }, &message), 942);
        QVERIFY(!message.contains(QLatin1String("pbkdf2")));
    }

    void moduleConnectionsOnlyRead_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("insert")
            << "insert into talix_fis.empresa (codigo_empresa, razao_social) values (9, 'Nova')";
        QTest::newRow("update") << "update talix_fis.empresa set razao_social = 'Outra'";
        QTest::newRow("delete") << "delete from talix_pec.carcaca_pesagem";
        QTest::newRow("grant a company")
            << "insert into talix.erp_company_grants (login, codigo_empresa) values ('ANALISTA', 4)";
        QTest::newRow("ddl") << "create table talix_fis.nova (x number(1))";
    }

    // Accepts any error code, since the kinds of statement may be refused for different reasons.
    // The counts are read again after each attempt: 5 companies and 20 weighings must still be
    // there.
    void moduleConnectionsOnlyRead() {
        QFETCH(QString, statement);
        QVERIFY(oracleCodeOf([&] { session_->execute(statement, {}); }) != 0);
        QCOMPARE(rowTexts(select(QStringLiteral("select count(*) from talix_fis.empresa"))),
                 QStringList{"5"});
        QCOMPARE(rowTexts(select(QStringLiteral("select count(*) from talix_pec.carcaca_pesagem"))),
                 QStringList{"20"});
        QCOMPARE(rowTexts(select(QStringLiteral("select talix.permissao_empresa(4) from dual"))),
                 QStringList{"0"});
    }

    // A CPF has 11 digits and a CNPJ 14; shorter input is filled with zeros on the left. Ten
    // digits 1234567890 become 01234567890 and print as 012.345.678-90; twelve digits 123456789012
    // become 00123456789012 and print as 00.123.456/7890-12.
    void formatsDocumentNumbers_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cpf") << "talix.formata_cpf('12345678901')"
                             << "123.456.789-01";
        QTest::newRow("cpf padded") << "talix.formata_cpf('1234567890')"
                                    << "012.345.678-90";
        // A numeric argument cannot hold a leading zero, so the padding has to restore it. The
        // result equals that of the ten-digit text above.
        QTest::newRow("cpf of a number") << "talix.formata_cpf(1234567890)"
                                         << "012.345.678-90";
        QTest::newRow("cpf null") << "talix.formata_cpf(null)"
                                  << "NULL";
        // Oracle treats an empty text as null, so the routine must return null here and not a mask
        // filled with zeros.
        QTest::newRow("cpf empty text is null") << "talix.formata_cpf('')"
                                                << "NULL";
        QTest::newRow("cnpj") << "talix.formata_cnpj('12345678000195')"
                              << "12.345.678/0001-95";
        QTest::newRow("cnpj of twelve digits") << "talix.formata_cnpj('123456789012')"
                                               << "00.123.456/7890-12";
        QTest::newRow("cnpj null") << "talix.formata_cnpj(null)"
                                   << "NULL";
        // Fifteen digits do not fit the mask of 14, so the text comes back unchanged instead of
        // being cut. The capitals also show that routine names ignore letter case.
        QTest::newRow("cnpj too long stays") << "TALIX.FORMATA_CNPJ('123456789012345')"
                                             << "123456789012345";
    }

    void formatsDocumentNumbers() {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(single(expression), expected);
    }

    // The routine answers 1 or 0 and never null in these rows: a company without a grant, one that
    // does not exist and a null argument all give 0. Statements can therefore compare the result
    // with 1 directly.
    void permissionFollowsTheGrants_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("expected");
        QTest::newRow("granted") << "1"
                                 << "1";
        QTest::newRow("granted, three digits") << "123"
                                               << "1";
        QTest::newRow("not granted") << "4"
                                     << "0";
        QTest::newRow("no such company") << "77"
                                         << "0";
        // The module binds company codes as floats, so 2.0 has to match the grant for company 2.
        QTest::newRow("as a float") << "2.0"
                                    << "1";
        QTest::newRow("null") << "null"
                              << "0";
    }

    void permissionFollowsTheGrants() {
        QFETCH(QString, company);
        QFETCH(QString, expected);
        QCOMPARE(single(QStringLiteral("talix.permissao_empresa(%1)").arg(company)), expected);
    }

    // Grants take effect when the role is set again: the grant is written straight to the
    // database, then a new setup run on the same connection picks it up. The revoke is seen after
    // reconnect() with no explicit setup run in between, and it also puts the shared fixture back,
    // where company 4 must stay ungranted.
    void grantsCountFromTheNextRoleOn() {
        const auto connection = fixture_->openSession(1);
        const QString statement = QStringLiteral("select talix.permissao_empresa(4) P from dual");
        QCOMPARE(rowTexts(connection->select(statement, {})), QStringList{"0"});
        ErpDatabase(fixture_->folder()).grant(QString::fromLatin1(ErpTestDatabase::user), {4});
        session::SessionSetup::run(*connection, fixture_->rolePassword(), 1);
        QCOMPARE(rowTexts(connection->select(statement, {})), QStringList{"1"});
        ErpDatabase(fixture_->folder()).revoke(QString::fromLatin1(ErpTestDatabase::user), {4});
        connection->reconnect();
        QCOMPARE(rowTexts(connection->select(statement, {})), QStringList{"0"});
    }

    // Two connections of the same user hold different companies at the same time, so the package
    // state belongs to the connection and not to the user or the database. Neither connection has
    // run the setup, so the first read gives NULL.
    void currentCompanyIsPerConnection() {
        const auto first = logon(QStringLiteral("ANALISTA"), QStringLiteral("senha do analista"));
        const auto second = logon(QStringLiteral("analista"), QStringLiteral("senha do analista"));
        const QString read = QStringLiteral("select TALIX.PKG_TALIX.Get_Empresa EMPRESA from dual");
        QCOMPARE(rowTexts(first->select(read, {})), QStringList{"NULL"});
        const QString set = QStringLiteral("BEGIN TALIX.PKG_TALIX.SET_EMPRESA(:empresa); END;");
        // Company 7 is not in the fixture, yet the value is stored and read back. Setting the
        // current company checks neither that it exists nor that the user has a grant for it.
        first->execute(set, {{QStringLiteral("empresa"), db::ParamType::Float, db::Value::real(7)}});
        second->execute(set, {{QStringLiteral("empresa"), db::ParamType::Float, db::Value::real(2)}});
        QCOMPARE(rowTexts(first->select(read, {})), QStringList{"7"});
        // The same function is called here in small letters and with empty parentheses; both
        // spellings must reach it.
        QCOMPARE(
            rowTexts(second->select(QStringLiteral("select talix.pkg_talix.get_empresa() E from dual"), {})),
            QStringList{"2"});
        // A company code must be whole: 1.5 raises ORA-06502, PL/SQL's numeric or value error. The
        // read after it shows that the failed call left the earlier 7 in place.
        QCOMPARE(oracleCodeOf([&] {
                     first->execute(
                         set, {{QStringLiteral("empresa"), db::ParamType::Float, db::Value::real(1.5)}});
                 }),
                 6502);
        QCOMPARE(rowTexts(first->select(read, {})), QStringList{"7"});
    }

    // Checks only that the call is accepted and that the session still answers afterwards.
    void languageSettingsRun() {
        session_->execute(QStringLiteral("BEGIN TALIX.SET_NLS_PARAMETERS; END;"), {});
        QCOMPARE(rowTexts(select(QStringLiteral("select 1 from dual"))), QStringList{"1"});
    }

    // A lot without a destination, an unknown lot and a null lot all give NULL, so a caller cannot
    // tell them apart by the result. Lot 1010 still gives its stored code 9, although the row's
    // label calls that destination dangling.
    void destinationOfALot_data() {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with destination") << "1003"
                                          << "2";
        QTest::newRow("without destination") << "1009"
                                             << "NULL";
        QTest::newRow("dangling destination") << "1010"
                                              << "9";
        QTest::newRow("no such lot") << "4242"
                                     << "NULL";
        QTest::newRow("null lot") << "null"
                                  << "NULL";
    }

    // The first two arguments stay 0 in every row; only the lot number varies.
    void destinationOfALot() {
        QFETCH(QString, lot);
        QFETCH(QString, expected);
        QCOMPARE(
            single(QStringLiteral("talix_pec.pkg_historico_anomalia_dia.retorna_proxima_procedencia(0,0,%1)")
                       .arg(lot)),
            expected);
    }
};

QTEST_GUILESS_MAIN(ErpSessionTest)
#include "tst_erpsession.moc"
