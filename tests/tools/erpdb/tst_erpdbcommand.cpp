// Every verb of the erpdb command, run as a process the way an administrator runs it: exit
// status, messages and what each leaves in the database folder.

#include "erp/ErpDatabase.h"
#include "erp/ErpSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace r208::erp;

namespace {

// Keeps to the form that create accepts: 29 capitals and digits, starting with a letter. The bad
// passwords further down are variations of it.
const QString rolePassword = QStringLiteral("R211JDJDI4DTBF3QYYVCTGX954101");

// A status of -1 stands for a process that did not finish in time. It differs from the codes the
// tests expect: 0 for success, 1 for a refused or failed action, 2 for a wrong command line.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// The slots run in the order of their declaration and share one database, built once in
// initTestCase(). Some of them change its users and grants, so a slot must not count on those
// being as first created. The seeded rows of that database have to stay as they are, since a later
// test compares them with a second database. Tests that need another state create their own folder
// under the scratch folder.
class ErpdbCommandTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir scratch_;
    QString database_;

    // Without R208_BINARY_DIR the path begins at /tools, and the existence check in initTestCase()
    // stops the run.
    static QString program() {
        return qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/erpdb/erpdb");
    }

    // Runs the command to its end with the given text as its whole standard input. Verbs that need
    // the user's password read it from there, while the role password goes through the
    // environment.
    static Outcome run(const QStringList& arguments, const QByteArray& input = {},
                       const QString& role = rolePassword) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removes a value inherited from the shell or CTest, so that only the argument decides
        // what the command sees.
        environment.remove(QStringLiteral("TALIX_ROLE_PASSWORD"));
        // Null and empty differ here: a null text leaves the variable unset, which is the
        // "missing" case of the create test, while an empty one would set it to nothing.
        if (!role.isNull()) {
            environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), role);
        }
        process.setProcessEnvironment(environment);
        process.start(program(), arguments);
        process.write(input);
        // The command sees the end of its input at once. Without this, a verb waiting for a
        // password that never comes would hang until the time limit.
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            return {};
        }
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Only forms a path and creates nothing, so create can be tested on a folder that does not
    // exist yet. Names must differ between tests.
    QString freshFolder(const QString& name) const { return scratch_.filePath(name); }

private slots:
    // A failure here makes Qt Test skip all the other slots, which would have no database to work
    // on.
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        QVERIFY(QFileInfo::exists(program()));
        database_ = freshFolder(QStringLiteral("db"));
        QCOMPARE(run({"create", database_}).status, 0);
        QCOMPARE(run({"user", database_, "gerente"}, "segredo do gerente\n").status, 0);
        // The test of repeatable seeding passes these same arguments to a second database and
        // expects equal figures, so both places must change together.
        QCOMPARE(run({"seed", database_, "--carcasses", "400", "--from", "01/03/2024", "--to", "10/03/2024"})
                     .status,
                 0);
    }

    void helpOnEveryVerb_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("command") << QStringList{"--help"} << "Verbos:";
        // A new verb has to be added to this list to have its help tested. Each help text must
        // contain the command's name followed by the verb.
        for (const char* verb : {"create", "user", "grant", "revoke", "seed", "sql", "translate"}) {
            QTest::newRow(verb) << QStringList{verb, "--help"}
                                << QStringLiteral("erpdb %1").arg(QLatin1String(verb));
        }
    }

    // Help that was asked for counts as success and goes to standard output, unlike the messages
    // for wrong command lines, which are expected on standard error.
    void helpOnEveryVerb() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.contains(mentions), qPrintable(outcome.out));
    }

    // Each row has one mistake. The folder "x" is just a filler argument: the expected messages
    // are about the command line, not about a database. Plain literals become QString cells
    // decoded as UTF-8, which the accented messages rely on.
    void wrongCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no verb") << QStringList{} << "Falta o verbo.";
        QTest::newRow("unknown verb") << QStringList{"drop"} << "Verbo desconhecido: \"drop\"";
        QTest::newRow("missing folder")
            << QStringList{"create"} << "Número errado de argumentos para \"create\"";
        QTest::newRow("unknown option")
            << QStringList{"seed", "x", "--rows", "5"} << "Opção desconhecida: --rows.";
        QTest::newRow("option without value")
            << QStringList{"seed", "x", "--carcasses"} << "Falta o valor da opção --carcasses.";
        QTest::newRow("company code not a number")
            << QStringList{"grant", "x", "gerente", "um"}
            << "O código de empresa deve ser um número inteiro, não \"um\".";
        // The date is valid in ISO form and is refused only for its notation, as the command takes
        // day, month and year with slashes.
        QTest::newRow("bad date") << QStringList{"seed", "x", "--from", "2024-03-01"}
                                  << "--from deve ser uma data escrita dd/mm/aaaa, não \"2024-03-01\".";
        QTest::newRow("sql without user")
            << QStringList{"sql", "x", "select 1 from dual"} << "\"sql\" precisa de --user LOGIN.";
    }

    void wrongCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.status, 2);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    }

    // Apart from the missing and the short one, each password departs from the valid one in a
    // single way, so a row that passes by mistake points to the one rule no longer enforced.
    void createRefusesBadRolePasswords_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("missing") << QString();
        QTest::newRow("too short") << "ABC123";
        QTest::newRow("small letters") << "r229nihwl4xaff6rsftnatv393596";
        QTest::newRow("thirty characters") << "R256QBVLX8OBNS4KHINSOLM9917973";
        QTest::newRow("starts with a digit") << "1264BHUOM0VZOS5KFACMZZF885032";
        QTest::newRow("punctuation") << "R208TESTE-ROLE0PASSWORD000001";
    }

    void createRefusesBadRolePasswords() {
        QFETCH(QString, password);
        // The row's name goes into the path, so a folder wrongly created by one row cannot affect
        // the next.
        const QString folder = freshFolder(QStringLiteral("refused-%1").arg(QTest::currentDataTag()));
        const Outcome outcome = run({"create", folder}, {}, password);
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(QLatin1String("TALIX_ROLE_PASSWORD")), qPrintable(outcome.err));
        // The password has to be checked before anything is written: a refused create leaves not
        // even an empty folder behind.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void createRefusesAnExistingDatabase() {
        const QFileInfo before(QDir(database_).filePath(QStringLiteral("TALIX.sqlite")));
        const Outcome outcome = run({"create", database_});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(QStringLiteral("já tem um banco de dados")), qPrintable(outcome.err));
        QCOMPARE(QFileInfo(before.filePath()).lastModified(), before.lastModified());
    }

    void createMakesEverySchemaFile() {
        // The parent folder is missing too, so create has to make the whole path.
        const QString folder = freshFolder(QStringLiteral("new/nested"));
        QCOMPARE(run({"create", folder}).status, 0);
        // The expected files come from the schema list itself, so a schema added there is covered
        // without a change here.
        for (const QString& schema : ErpSchema::names()) {
            QVERIFY(QFileInfo::exists(QDir(folder).filePath(ErpSchema::fileName(schema))));
        }
        // A new database has no users yet, so any login gets the Oracle error for a wrong name or
        // password.
        const Outcome outcome = run({"sql", folder, "--user", "nobody", "select 1 from dual"}, "x\n");
        QCOMPARE(outcome.status, 1);
        QVERIFY(outcome.err.contains(QLatin1String("ORA-01017")));
    }

    void userNeedsAPasswordOnInput() {
        const Outcome outcome = run({"user", database_, "caixa"}, "");
        QCOMPARE(outcome.status, 1);
        QVERIFY(outcome.err.contains(QStringLiteral("Falta a senha")));
        // The refusal must not leave a user without a password behind. The login is looked up in
        // capitals, the form in which the command reports names.
        QVERIFY(!ErpDatabase(database_).userExists(QStringLiteral("CAIXA")));
        // A login starting with a digit gives 2, not 1, although a password is supplied: it counts
        // as a wrong command line.
        QCOMPARE(run({"user", database_, "1caixa"}, "x\n").status, 2);
    }

    void userChangesAPassword() {
        QCOMPARE(run({"user", database_, "auditor"}, "primeira\n").status, 0);
        // Tests two things at once: the login is matched regardless of case, so this changes the
        // user made above, and a Windows line end is not taken as part of the password. The login
        // with "segunda" and a plain line end proves the latter.
        const Outcome changed = run({"user", database_, "AUDITOR"}, "segunda\r\n");
        QCOMPARE(changed.status, 0);
        QVERIFY(changed.out.contains(QStringLiteral("Senha trocada do usuário AUDITOR")));
        // The old password must stop working once it is changed.
        QCOMPARE(run({"sql", database_, "--user", "auditor", "select 1 X from dual"}, "primeira\n").status,
                 1);
        const Outcome ok = run({"sql", database_, "--user", "auditor", "select 1 X from dual"}, "segunda\n");
        QCOMPARE(ok.status, 0);
        QCOMPARE(ok.out, QStringLiteral("X\r\n1\r\n"));
    }

    // Checks grants by their effect: the query lists the companies for which the permission
    // function answers 1 for the logged-in user.
    void grantAndRevoke() {
        const QString companies =
            QStringLiteral("select codigo Codigo from (select codigo_empresa codigo from "
                           "talix_fis.empresa where talix.permissao_empresa(codigo_empresa) = 1) "
                           "order by codigo");
        const Outcome granted = run({"grant", database_, "gerente", "1", "2", "3"});
        QCOMPARE(granted.status, 0);
        QVERIFY(granted.out.contains(QStringLiteral("GERENTE pode ver as empresas: 1, 2, 3")));
        QCOMPARE(run({"sql", database_, "--user", "gerente", companies}, "segredo do gerente\n").out,
                 QStringLiteral("CODIGO\r\n1\r\n2\r\n3\r\n"));

        // Company 2 is granted and 4 is not, so the call as a whole fails. The next revoke of 2
        // alone succeeds, which shows that the failed one took nothing away.
        const Outcome notGranted = run({"revoke", database_, "gerente", "2", "4"});
        QCOMPARE(notGranted.status, 1);
        QVERIFY(notGranted.err.contains(QStringLiteral("não tinha a empresa 4")));
        QCOMPARE(run({"revoke", database_, "gerente", "2"}).status, 0);
        QCOMPARE(run({"sql", database_, "--user", "gerente", companies}, "segredo do gerente\n").out,
                 QStringLiteral("CODIGO\r\n1\r\n3\r\n"));
        // Grants go to existing users only; the verb does not create one.
        QCOMPARE(run({"grant", database_, "ninguem", "1"}).status, 1);
    }

    void seedGivesTheSameRowsForTheSameArguments() {
        // Count, total weight and first and last date sum up the seeded rows in one line, so two
        // databases can be compared through the printed text.
        const QString statement =
            QStringLiteral("select count(*) N, sum(cp.peso) P, min(l.data) D1, max(l.data) D2 from "
                           "talix_pec.carcaca_pesagem cp, "
                           "talix_pec.lote_abate l where cp.id_lote_abate = l.id_lote_abate");
        const QString other = freshFolder(QStringLiteral("same"));
        QCOMPARE(run({"create", other}).status, 0);
        QCOMPARE(run({"user", other, "gerente"}, "segredo do gerente\n").status, 0);
        QCOMPARE(
            run({"seed", other, "--carcasses", "400", "--from", "01/03/2024", "--to", "10/03/2024"}).status,
            0);
        const Outcome first = run({"sql", database_, "--user", "gerente", statement}, "segredo do gerente\n");
        const Outcome second = run({"sql", other, "--user", "gerente", statement}, "segredo do gerente\n");
        QCOMPARE(first.status, 0);
        QCOMPARE(first.out, second.out);
        // The line end in front ties 400 to the first column of the data row; the same digits
        // inside the weight would not match.
        QVERIFY2(first.out.contains(QLatin1String("\r\n400,")), qPrintable(first.out));
        QVERIFY(first.out.contains(QLatin1String("2024-03-01")));

        QCOMPARE(run({"seed", other, "--carcasses", "400", "--from", "01/03/2024", "--to", "10/03/2024",
                      "--seed", "2"})
                     .status,
                 0);
        // Only a difference is asked for, not particular figures, so the generator may change
        // without breaking this check.
        QVERIFY(run({"sql", other, "--user", "gerente", statement}, "segredo do gerente\n").out != first.out);
        // Both dates are well written, so the reversed period is a failure of the action, status
        // 1, and not of the command line.
        QCOMPARE(run({"seed", other, "--from", "10/03/2024", "--to", "01/03/2024"}).status, 1);
    }

    void sqlPrintsCsvWithParameters() {
        // The prefix "text:" marks a text, while the other two values are taken as a date and a
        // number from their form. In the output the text a,"b" is quoted with its inner quotes
        // doubled, 05/03/2024 gains a midnight time, 2.5 times 2 prints as 5, the company comes
        // from --company, and the null leaves an empty last field.
        const Outcome outcome =
            run({"sql", database_, "--user", "gerente", "--company", "3", "--param", "texto=text:a,\"b\"",
                 "--param", "dia=05/03/2024", "--param", "n=2.5",
                 "select :texto T, :dia D, :n * 2 N, talix.pkg_talix.get_empresa E, null Z from dual"},
                "segredo do gerente\n");
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out, QStringLiteral("T,D,N,E,Z\r\n\"a,\"\"b\"\"\",2024-03-05 00:00:00,5,3,\r\n"));
    }

    void sqlReportsDatabaseErrors() {
        // The user's password is right and only the role password is wrong, so the error must come
        // from enabling the role. The message must not repeat the password that was tried.
        const Outcome wrongRole =
            run({"sql", database_, "--user", "gerente", "select 1 from dual"}, "segredo do gerente\n",
                QStringLiteral("WRONGROLEPASSWORD000000000000"));
        QCOMPARE(wrongRole.status, 1);
        QVERIFY(wrongRole.err.contains(QLatin1String("ORA-01979")));
        QVERIFY(!wrongRole.err.contains(QLatin1String("WRONGROLEPASSWORD")));
        // The table of users must look as if it did not exist, even to a user who is logged in
        // with the role.
        const Outcome hidden = run({"sql", database_, "--user", "gerente", "select * from talix.erp_users"},
                                   "segredo do gerente\n");
        QCOMPARE(hidden.status, 1);
        QVERIFY(hidden.err.contains(QLatin1String("ORA-00942")));
        QCOMPARE(
            run({"sql", freshFolder("missing"), "--user", "gerente", "select 1 from dual"}, "x\n").status, 1);
    }

    // Needs no folder, user or password. The alias has to survive as a quoted name, while the
    // package function must be replaced by something else, whatever the case of its letters.
    void translateShowsTheSqliteText() {
        const Outcome outcome = run({"translate", "select talix.pkg_talix.get_empresa E from dual"});
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.contains(QLatin1String("\"E\"")), qPrintable(outcome.out));
        QVERIFY(!outcome.out.contains(QLatin1String("get_empresa"), Qt::CaseInsensitive));
    }
};

// Starts without a GUI application object, so the test runs on machines with no display.
QTEST_GUILESS_MAIN(ErpdbCommandTest)
#include "tst_erpdbcommand.moc"
