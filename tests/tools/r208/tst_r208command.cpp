/*
 * Runs the r208 command as a process of its own and judges it by what a caller sees: exit code,
 * standard output, standard error and the files left behind. Two databases are built first, a
 * small fixture whose report rows are written out here and a generated demo whose rows are
 * compared with those of NativeReportQuery. A test typically writes a connection file into the
 * shared temporary folder, starts the command through run or runOnTerminal and checks the Outcome.
 * Expected codes are 0 for success, 1 for a failed run, 2 for a wrong command line and 3 for a
 * check with findings.
 */
#include "SustentabilidadeFixture.h"
#include "support/NativeReportQuery.h"

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "erpdb/SampleRestrictionList.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What one run left behind. Standard output stays as bytes, so line ends and encoding are compared
// exactly; standard error is decoded for comparing messages.
struct Outcome {
    // -1 also stands for a process that crashed, so it can never pass for one of the command's own
    // codes.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// TOTAL is the sum of the four animal counts: 4 + 1 + 2 + 1 = 8 in the first fixture row below.
const QByteArray header =
    "FILIAL,CPF_CNPJ,NUMERO_CAR,NOME_PECUARISTA,NOME_PROPRIEDADE,CIDADE,UF,NOVILHA,VACA,TOURO,"
    "NOVILHO,DATA_ABATE,LINHA_PRODUCAO,EMPRESA,TOTAL\r\n";

// clang-format off
const QStringList fixtureRows{
    "FILIAL: RA-DOZEDO,529.982.247-25,MT-5103403-AAAA,João da Silva,Fazenda Santa Rita,Cuiabá,MT,4,1,2,1,05/03/2024,01 - ABATE BOVINOS,01 - Frigorífico Um Ltda,8",
    "FILIAL: RA-DOZEDO,11.222.333/0001-81,GO-5208707-CCCC,Agropecuária Boa Vista Ltda,Fazenda Cidade Desconhecida,,,0,0,0,0,06/03/2024,20 - ABATE DOZE,12 - Frigorífico Doze S.A.,0",
    "FILIAL: RA-DOZEDO,,MT-5103403-BBBB,Pedro Sem Documento,Sítio Sem CEP,,,0,1,0,0,06/03/2024,34 - ABATE ESPECIAL,12 - Frigorífico Cento e Vinte e Três,1",
    "FILIAL: RA-DOZEDO,00.123.456/7890-12,GO-5208707-DDDD,Carlos Doze,\"Fazenda, \"\"CEP\"\" Desconhecido\",,,0,0,0,1,07/03/2024,08 - ABATE NOVILHOS,01 - Frigorífico Um Ltda,1",
    "FILIAL: RA-DOZEDO,012.345.678-90,MT-5103403-AAAA,Maria Dez,Fazenda Santa Rita,Cuiabá,MT,0,1,0,0,07/03/2024 10:00:00,01 - ABATE BOVINOS,01 - Frigorífico Um Ltda,1",
};
// clang-format on

QByteArray csv(const QStringList& rows) {
    // Each row ends in CR LF, the last one too. With no rows the result is the header alone, which
    // is what a report without data must look like.
    QByteArray bytes = header;
    for (const QString& row : rows) {
        bytes += row.toUtf8() + "\r\n";
    }
    return bytes;
}

QStringList bodyLines(const QByteArray& csvBytes) {
    // The text must hold at least the header and its line end. Then "H CRLF a CRLF" splits into H,
    // a and an empty piece, and only a is left; a bare header gives an empty list. A line end
    // inside a quoted field would be split as well.
    QStringList lines = QString::fromUtf8(csvBytes).split(QStringLiteral("\r\n"));
    lines.removeFirst(); // header
    lines.removeLast();  // after the last line end
    return lines;
}

// A failed open marks the running test as failed but returns only from here, so the caller carries
// on. The file is closed on return, before the command gets to read it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The members are filled by initTestCase and shared by the tests. The helpers are const: a run
// starts a process and changes no member.
class TestR208Command : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void csvOfTheFixture();
    void csvToAFileIsTheSameAsToStandardOutput();
    void companyDefaultsToTheSessionsCurrentCompany_data();
    void companyDefaultsToTheSessionsCurrentCompany();
    void csvOfTheDemoDatabase_data();
    void csvOfTheDemoDatabase();
    void errors_data();
    void errors();
    void aFailedRunLeavesAnExistingFileAsItWas();
    void help();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
    void demoSampleListMeetsEachRule();

private:
    // An empty role password means that the variable is absent from the environment, not that it
    // is set to nothing.
    Outcome run(const QStringList& arguments, const QString& rolePassword) const;
    // This form fits the fixture only. Runs against a demo database have to pass demoRolePassword_
    // themselves.
    Outcome run(const QStringList& arguments) const { return run(arguments, fixture_->rolePassword()); }
    // Runs the command with a terminal as its standard error (and output), through script(1).
    Outcome runOnTerminal(const QStringList& arguments) const;
    QString connectionFile(const QString& name, const QString& block) const;

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    // Holds the demo databases, the connection files and the reports, and is removed with its
    // content when the test object goes.
    QTemporaryDir files_;
    QString demoFolder_;
    // Used both for creating the demo databases and for running against them; the two must agree
    // or the role cannot be enabled.
    QString demoRolePassword_ = QStringLiteral("DEXV1EENX9ORGHSAEI3WWB1IVFUJ0");
    QString demoConnection_;
};

void TestR208Command::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();

    demoFolder_ = files_.filePath(QStringLiteral("demo"));
    auto demo = r208::erp::ErpDatabase::create(demoFolder_, demoRolePassword_);
    r208::erpdb::DemoDataGenerator::Options options;
    options.carcasses = 3000;
    // Two months are generated while csvOfTheDemoDatabase asks for January only, so there are lots
    // outside its period that the date limits must leave out.
    options.from = QDate(2026, 1, 1);
    options.to = QDate(2026, 2, 28);
    r208::erpdb::DemoDataGenerator(options).seed(demo);
    demo.setUserPassword(QStringLiteral("DEMO"), QStringLiteral("demo password"));
    // Company 4 is left out on purpose: the demo data has it, and a later row checks that this
    // user gets nothing from it.
    demo.grant(QStringLiteral("DEMO"), {1, 2, 3});
    // The block says demo while the password and the grants were given to DEMO, so the demo runs
    // also rely on user names matching in either letter case.
    demoConnection_ = connectionFile(
        QStringLiteral("demo.txt"),
        QStringLiteral("SERVER NAME=embedded:%1\nUSER NAME=demo\nPASSWORD=demo password\nDEFAULT COMPANY=1\n")
            .arg(demoFolder_));
}

Outcome TestR208Command::run(const QStringList& arguments, const QString& rolePassword) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Taken out first, so a value set on the developer's machine cannot reach the command and hide
    // a missing password.
    environment.remove(QStringLiteral("TALIX_ROLE_PASSWORD"));
    if (!rolePassword.isEmpty()) {
        environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), rolePassword);
    }
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"), arguments);
    process.waitForFinished(60000);
    // The exit code means something only after a normal exit; a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

Outcome TestR208Command::runOnTerminal(const QStringList& arguments) const {
    // script(1) takes the command as one text for a shell, so each word is put in single quotes to
    // keep spaces and special characters. A quote inside a word closes the quoting, is escaped and
    // opens it again: it's becomes 'it'\''s'.
    auto quoted = [](QString word) {
        return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QLatin1String("'\\''")) +
               QLatin1Char('\'');
    };
    QStringList words{quoted(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"))};
    for (const QString& argument : arguments) {
        words << quoted(argument);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Always the demo's role password, so only connections to a demo database work here.
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), demoRolePassword_);
    process.setProcessEnvironment(environment);
    // q drops script's own messages, e hands back the command's exit code, without which a failure
    // would look like 0, f writes output out at once, and c gives the command. The transcript goes
    // to /dev/null because the same text arrives on standard output.
    process.start(QStringLiteral("script"),
                  {QStringLiteral("-qefc"), words.join(QLatin1Char(' ')), QStringLiteral("/dev/null")});
    process.waitForFinished(60000);
    // The terminal joins the command's two streams, so what it writes to standard error is found
    // in out, not in err.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// A second call with the same name replaces the file, so tests that share a name must not count on
// an earlier content.
QString TestR208Command::connectionFile(const QString& name, const QString& block) const {
    const QString path = files_.filePath(name);
    writeFile(path, block.toUtf8());
    return path;
}

void TestR208Command::csvOfTheFixture() {
    const QString file =
        connectionFile(QStringLiteral("fixture.txt"), fixture_->connectionBlock(QStringLiteral("1")));
    // --to takes in its whole day: the lot of 07/03 at 10:00 is the last row.
    const Outcome outcome = run(
        {"--connection", file, "--company", "0", "--from", "05/03/2024", "--to", "07/03/2024", "--csv", "-"});
    // Standard error is compared before the exit code, so a failing run shows its message and not
    // just a number.
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, csv(fixtureRows));
    // The hand-written reference agrees on the same database.
    NativeReportQuery reference(fixture_->folder());
    // The two zeros ask for the user's companies and lines without narrowing. The end is written
    // as 23:59:59, which is what a --to of that day has to mean. The reference gives lines without
    // the header.
    QCOMPARE(reference.csvLines(SustentabilidadeFixture::user(), 0, 0, "2024-03-05 00:00:00",
                                "2024-03-07 23:59:59"),
             fixtureRows);
}

void TestR208Command::csvToAFileIsTheSameAsToStandardOutput() {
    const QString file =
        connectionFile(QStringLiteral("fixture.txt"), fixture_->connectionBlock(QStringLiteral("1")));
    // The accent in the name also checks that a path outside ASCII reaches the command and the
    // disk unchanged.
    const QString target = files_.filePath(QStringLiteral("relatório.csv"));
    const Outcome outcome = run({"--connection", file, "--company", "0", "--from", "05/03/2024", "--to",
                                 "08/03/2024", "--csv", target});
    QCOMPARE(outcome.exitCode, 0);
    // With a file as the target, nothing may be left on standard output.
    QVERIFY(outcome.out.isEmpty());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The period ends a day later than in the test before and still gives the same five rows.
    QCOMPARE(written.readAll(), csv(fixtureRows));
}

// An expected row is picked from fixtureRows by its index, so a row added in the middle of that
// list shifts the cases below.
void TestR208Command::companyDefaultsToTheSessionsCurrentCompany_data() {
    QTest::addColumn<QString>("defaultCompany");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    // Only company 12's own row may come back, not the one of company 123, although both print as
    // 12 in the EMPRESA column.
    QTest::newRow("current company 12") << "12" << QStringList{} << QStringList{fixtureRows.at(1)};
    QTest::newRow("current company 123, line 345")
        << "123" << QStringList{"--line", "345"} << QStringList{fixtureRows.at(2)};
    QTest::newRow("no default company: 0, all") << QString() << QStringList{} << fixtureRows;
    // An option on the command line beats the connection file: company 1 has the first, fourth and
    // fifth rows.
    QTest::newRow("--company wins") << "12" << QStringList{"--company", "1"}
                                    << QStringList{fixtureRows.at(0), fixtureRows.at(3), fixtureRows.at(4)};
    QTest::newRow("a company the user may not see") << "4" << QStringList{} << QStringList{};
    QTest::newRow("a line of another company") << "1" << QStringList{"--line", "20"} << QStringList{};
}

void TestR208Command::companyDefaultsToTheSessionsCurrentCompany() {
    QFETCH(QString, defaultCompany);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    const QString file =
        connectionFile(QStringLiteral("company.txt"), fixture_->connectionBlock(defaultCompany));
    // The row's own arguments come after the common ones, and --company is given only where a case
    // tests it.
    const Outcome outcome =
        run(QStringList{"--connection", file, "--from", "05/03/2024", "--to", "08/03/2024", "--csv", "-"} +
            arguments);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, csv(expected));
}

void TestR208Command::csvOfTheDemoDatabase_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("line");
    // Zero for the company or for the line means no narrowing by it.
    QTest::newRow("every company the user may see") << "0"
                                                    << "0";
    QTest::newRow("company 2, all lines") << "2"
                                          << "0";
    QTest::newRow("company 2, line 5") << "2"
                                       << "5";
    QTest::newRow("company 4, not granted") << "4"
                                            << "0";
}

void TestR208Command::csvOfTheDemoDatabase() {
    QFETCH(QString, company);
    QFETCH(QString, line);
    const Outcome outcome = run({"--connection", demoConnection_, "--company", company, "--line", line,
                                 "--from", "01/01/2026", "--to", "31/01/2026", "--csv", "-"},
                                demoRolePassword_);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
    // Checked before bodyLines, which takes away the first line unseen and needs at least that
    // line and its end.
    QVERIFY(outcome.out.startsWith(header));
    // An independent query on the same folder, used because generated rows are too many to write
    // out here.
    NativeReportQuery reference(demoFolder_);
    // The reference has to be empty for company 4 and for no other case. Without that check two
    // empty lists would count as agreement and a broken filter would pass.
    QStringList expected = reference.csvLines(QStringLiteral("DEMO"), company.toDouble(), line.toDouble(),
                                              "2026-01-01 00:00:00", "2026-01-31 23:59:59");
    QStringList actual = bodyLines(outcome.out);
    // Company 4 exists in the demo data but is not the user's.
    QCOMPARE(expected.isEmpty(), company == QLatin1String("4"));
    // Rows that tie on date and producer come in no defined order.
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

// Code 2 is for a command line that cannot be used, code 1 for a run that fails later. A message
// that ends in a line end must be the whole of standard error; the others need only occur in it,
// since more text follows them.
void TestR208Command::errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("withRolePassword");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString good = fixture_->connectionBlock(QStringLiteral("1"));
    const QStringList dates{"--from", "05/03/2024", "--to", "07/03/2024"};
    const QStringList csvOut{"--csv", "-"};
    QTest::newRow("dates out of order")
        << QStringList{"--from", "08/03/2024", "--to", "07/03/2024", "--csv", "-"} << good << true << 2
        << "Atenção! Data Inicial maior que Data Final! (--from 08/03/2024 é depois de --to 07/03/2024)\n";
    QTest::newRow("no final date") << QStringList{"--from", "05/03/2024", "--csv", "-"} << good << true << 2
                                   << "Falta a opção --to dd/mm/aaaa.\n";
    QTest::newRow("no initial date") << QStringList{"--to", "05/03/2024", "--csv", "-"} << good << true << 2
                                     << "Falta a opção --from dd/mm/aaaa.\n";
    // The form is right but the day does not exist: February 2024 ends on the 29th. It must be
    // refused, not moved on to March.
    QTest::newRow("an impossible date")
        << QStringList{"--from", "30/02/2024", "--to", "07/03/2024", "--csv", "-"} << good << true << 2
        << "--from deve ser uma data escrita dd/mm/aaaa, não \"30/02/2024\".\n";
    // The year-first form used in the database is not accepted on the command line.
    QTest::newRow("a date in another form")
        << QStringList{"--from", "2024-03-05", "--to", "07/03/2024", "--csv", "-"} << good << true << 2
        << "--from deve ser uma data escrita dd/mm/aaaa, não \"2024-03-05\".\n";
    QTest::newRow("a company that is no number")
        << dates + csvOut + QStringList{"--company", "um"} << good << true << 2
        << "--company deve ser um número inteiro, não \"um\".\n";
    QTest::newRow("a line that is no whole number")
        << dates + csvOut + QStringList{"--line", "1.5"} << good << true << 2
        << "--line deve ser um número inteiro, não \"1.5\".\n";
    QTest::newRow("no output") << dates << good << true << 2
                               << "Diga para onde vai o relatório: --csv ARQUIVO|-";
    QTest::newRow("an unknown option") << dates + csvOut + QStringList{"--xml", "x"} << good << true << 2
                                       << "Opção desconhecida: --xml.\nUso: r208";
    // --csv is the last word, so there is nothing left to take as its value.
    QTest::newRow("an option without its value")
        << dates + QStringList{"--csv"} << good << true << 2 << "Falta o valor da opção --csv.\nUso: r208";
    QTest::newRow("a stray argument")
        << dates + csvOut + QStringList{"extra"} << good << true << 2 << "Argumento inesperado: \"extra\"";
    // errors() puts a readable connection file in front, so --connection appears twice here. The
    // message can only come up if the later one counts.
    QTest::newRow("no connection file")
        << QStringList{"--connection", files_.filePath(QStringLiteral("nenhum.txt"))} + dates + csvOut << good
        << true << 1 << "r208: --connection: não foi possível ler o arquivo de conexão";
    // The folder and user are right and only the password is wrong, so the refusal comes from the
    // login itself.
    QTest::newRow("wrong user password")
        << dates + csvOut
        << QStringLiteral("SERVER NAME=embedded:%1\nUSER NAME=%2\nPASSWORD=errada\n")
               .arg(fixture_->folder(), SustentabilidadeFixture::user())
        << true << 1 << "ORA-01017";
    // The path is part of the expected text, which tells the user which folder was looked for.
    QTest::newRow("no such database")
        << dates + csvOut
        << QStringLiteral("SERVER NAME=embedded:%1/nowhere\nUSER NAME=a\nPASSWORD=b\n")
               .arg(fixture_->folder())
        << true << 1
        << "r208: A pasta de banco de dados embutido \"" + fixture_->folder() + "/nowhere\" não existe\n";
    // The block is good; only the environment variable is absent from this run.
    QTest::newRow("no role password setting")
        << dates + csvOut << good << false << 1
        << "r208: A senha do papel do banco de dados não está definida: defina a variável de ambiente "
           "TALIX_ROLE_PASSWORD";
    // The message has to name both the file and the folder that is missing, after the option that
    // asked for it.
    QTest::newRow("an output file that cannot be written")
        << dates + QStringList{"--csv", files_.filePath(QStringLiteral("no/such/folder/r.csv"))} << good
        << true << 1
        << "--csv: Não é possível gravar o arquivo \"" + files_.filePath("no/such/folder/r.csv") +
               "\" na pasta \"" + files_.filePath("no/such/folder") + "\"";
    // Before connecting, and so before the fetch: the database named here does not exist.
    QTest::newRow("an output folder that cannot be written, found first")
        << dates + QStringList{"--csv", "-", "--pdf", files_.filePath(QStringLiteral("nowhere/r.pdf"))}
        << QStringLiteral("SERVER NAME=embedded:%1/nowhere\nUSER NAME=a\nPASSWORD=b\n")
               .arg(fixture_->folder())
        << true << 1
        << "r208: --pdf: Não é possível gravar o arquivo \"" + files_.filePath("nowhere/r.pdf") +
               "\" na pasta \"" + files_.filePath("nowhere") + "\": a pasta não existe\n";
    // The folder exists, so this gets past the missing-folder case above and must fail on creating
    // the file itself.
    QTest::newRow("a folder named as the file") << dates + QStringList{"--xlsx", files_.path()} << good
                                                << true << 1 << "--xlsx: Não foi possível criar o arquivo";
}

void TestR208Command::errors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, block);
    QFETCH(bool, withRolePassword);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString file = connectionFile(QStringLiteral("errors.txt"), block);
    // An empty password makes run leave the variable out, which is how the case without a role
    // password is produced.
    const Outcome outcome = run(QStringList{"--connection", file} + arguments,
                                withRolePassword ? fixture_->rolePassword() : QString());
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // The CSV is asked for on standard output in most cases, so a failure must come before the
    // first byte, the header included.
    QVERIFY(outcome.out.isEmpty());
    // Neither the fixture user's password nor the role's may show up in a message, whichever case
    // is running.
    QVERIFY(!outcome.err.contains(SustentabilidadeFixture::password()));
    QVERIFY(!outcome.err.contains(fixture_->rolePassword()));
    // This also catches a second message or a stray warning after the expected one.
    if (message.endsWith(QLatin1Char('\n'))) {
        QCOMPARE(outcome.err, message);
    }
}

// The target is tried with two failures: one after the user has logged in, when the role is
// refused, and one before a connection is even known. Opening the target for writing too early
// would empty it in either case.
void TestR208Command::aFailedRunLeavesAnExistingFileAsItWas() {
    const QString target = files_.filePath(QStringLiteral("kept.csv"));
    writeFile(target, "earlier report\r\n");
    const QString connection = connectionFile(QStringLiteral("kept.txt"), fixture_->connectionBlock("1"));
    const Outcome wrongRole =
        run({"--connection", connection, "--from", "05/03/2024", "--to", "07/03/2024", "--csv", target},
            QStringLiteral("WRONGROLEPASSWORD000000000000"));
    QCOMPARE(wrongRole.exitCode, 1);
    QVERIFY2(wrongRole.err.contains("ORA-01979"), qPrintable(wrongRole.err));
    // The rejected role password must not be repeated in the message.
    QVERIFY(!wrongRole.err.contains("WRONGROLEPASSWORD"));
    const Outcome missingFile = run({"--connection", files_.filePath("missing.txt"), "--from", "05/03/2024",
                                     "--to", "07/03/2024", "--csv", target});
    QCOMPARE(missingFile.exitCode, 1);
    QVERIFY2(missingFile.err.contains("missing.txt"), qPrintable(missingFile.err));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The bytes have to be the same, so a file cut to nothing or rewritten in part is noticed.
    QCOMPARE(kept.readAll(), QByteArray("earlier report\r\n"));
}

void TestR208Command::help() {
    // No connection file, dates or output are given: help has to work without them.
    const Outcome outcome = run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.startsWith("Uso: r208 "));
    QVERIFY(outcome.out.contains("Gera o relatório de sustentabilidade (R208) sem a tela."));
    // No line of the help left in English.
    for (const char* english : {"Usage", "writes ", "the report", "required", "Exit status", "shows this"}) {
        QVERIFY2(!outcome.out.contains(english), english);
    }
    for (const char* option : {"--connection", "--company", "--line", "--from", "--to", "--csv"}) {
        QVERIFY2(outcome.out.contains(option), option);
    }
    QVERIFY(outcome.err.isEmpty());
}

void TestR208Command::progressOnlyOnATerminal_data() {
    // Says whether the command runs under script(1) or with plain pipes. The pieces are looked for
    // in the terminal cases only, so the pipe cases leave them empty.
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expectedPieces");
    const QStringList none;
    QTest::newRow("csv, pipe") << false << "--csv" << none;
    QTest::newRow("pdf, pipe") << false << "--pdf" << none;
    // The pieces that start with a carriage return check that progress goes back to the start of
    // the line and writes over what stood there.
    QTest::newRow("csv, terminal") << true << "--csv"
                                   << QStringList{"\rr208: lendo as linhas do relatório", "linhas lidas",
                                                  "\rr208: CSV: ", " linhas gravadas: "};
    QTest::newRow("pdf, terminal") << true << "--pdf"
                                   << QStringList{"\rr208: lendo as linhas do relatório",
                                                  "r208: PDF: página 1, linha ", "\rr208: PDF gravado: "};
    QTest::newRow("archive, terminal")
        << true << "--archive"
        << QStringList{"r208: arquivo de relatório (paginação): página 1",
                       "r208: arquivo de relatório: página 1 de ", "\rr208: arquivo de relatório gravado: "};
}

void TestR208Command::progressOnlyOnATerminal() {
    QFETCH(bool, terminal);
    QFETCH(QString, option);
    QFETCH(QStringList, expectedPieces);
    // Only the terminal cases need script; the pipe cases still run on a machine without it.
    if (terminal && QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty()) {
        QSKIP("script(1) is needed to give the command a terminal");
    }
    // mid(2) drops the two dashes, so --pdf writes progress.pdf.
    const QString target = files_.filePath(QStringLiteral("progress.") + option.mid(2));
    // The pipe and terminal cases for one option share this path. Without the removal the size
    // check could pass on the file left by the earlier case.
    QFile::remove(target);
    const QStringList arguments{"--connection", demoConnection_, "--company",  "0",    "--from",
                                "01/01/2026",   "--to",          "28/02/2026", option, target};
    const Outcome outcome = terminal ? runOnTerminal(arguments) : run(arguments, demoRolePassword_);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(QFileInfo(target).size() > 0);
    if (!terminal) {
        // Nothing of the command's own (Qt may still say something about its environment).
        QVERIFY2(!outcome.err.contains(QStringLiteral("r208")) && !outcome.err.contains(QLatin1Char('\r')),
                 qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        return;
    }
    // Progress is searched in the output because the terminal has joined both streams there.
    const QString seen = QString::fromUtf8(outcome.out);
    for (const QString& piece : expectedPieces) {
        QVERIFY2(seen.contains(piece), qPrintable(piece + QStringLiteral(" in ") + seen));
    }
    // The last line names the file and its size, and ends the line.
    const QRegularExpression lastLine(QRegularExpression::escape(target) +
                                      QStringLiteral(R"( \((\d+ bytes|\d+\.\d KB|\d+\.\d MB)\)\x1b\[K\s*$)"));
    // The path is escaped because its dots would match any character. The size reads like 812
    // bytes, 12.3 KB or 1.2 MB, then comes the code that clears the rest of the line, and only
    // white space may follow, such as the line end.
    QVERIFY2(seen.contains(lastLine), qPrintable(seen));
}

// The demo's sample list, made from a period's suppliers, finds them through each rule: every
// entry but the masked CPF under another name and the line without document or CAR.
void TestR208Command::demoSampleListMeetsEachRule() {
    // A database of its own, with one month of data and company 4 granted too, so the suppliers in
    // the list are not out of the user's reach.
    const QString folder = files_.filePath(QStringLiteral("sample"));
    auto database = r208::erp::ErpDatabase::create(folder, demoRolePassword_);
    r208::erpdb::DemoDataGenerator::Options options;
    options.carcasses = 3000;
    options.from = QDate(2026, 1, 1);
    options.to = QDate(2026, 1, 31);
    r208::erpdb::DemoDataGenerator(options).seed(database);
    database.setUserPassword(QStringLiteral("DEMO"), QStringLiteral("demo password"));
    database.grant(QStringLiteral("DEMO"), {1, 2, 3, 4});
    const QString list = files_.filePath(QStringLiteral("amostra.csv"));
    // The list is drawn from the same period that the command is asked for below; with another
    // period its suppliers might not occur in the report.
    r208::erpdb::SampleRestrictionList::write(database, list, options.from, options.to);
    const QString connection = connectionFile(
        QStringLiteral("sample.txt"),
        QStringLiteral("SERVER NAME=embedded:%1\nUSER NAME=demo\nPASSWORD=demo password\nDEFAULT COMPANY=1\n")
            .arg(folder));
    const Outcome outcome = run({"--connection", connection, "--company", "0", "--from", "01/01/2026", "--to",
                                 "31/01/2026", "--check", "-", "--lista", list},
                                demoRolePassword_);
    // 3 says that the check ran and found something, so here it is the successful result.
    QCOMPARE(outcome.exitCode, 3);
    // The whole of standard error is this one warning: a list line that cannot be matched is
    // skipped and does not stop the run.
    QCOMPARE(outcome.err,
             QStringLiteral("r208: aviso: lista %1, linha 8: sem CPF/CNPJ nem CAR (linha deixada de lado)\n")
                 .arg(list));
    const QString findings = QString::fromUtf8(outcome.out);
    // Patterns, because the generated documents are not known beforehand. A reason with a comma,
    // such as one ending in a date, is quoted in the CSV, while the CAR entry has no comma and no
    // quotes. The last entry starts on 10/02/2026, after the period's end on 31/01/2026, and must
    // say so.
    for (const char* expected :
         {"CPF/CNPJ,\\d{3}\\.\\d{3}\\.\\d{3}-\\d{2},\"Consta na lista Embargos ambientais: Área embargada "
          "por "
          "desmatamento ilegal, desde 15/03/2025\"",
          "CPF/CNPJ,\\d{2}\\.\\d{3}\\.\\d{3}/\\d{4}-\\d{2},\"Consta na lista Cadastro de empregadores: "
          "Trabalho "
          "análogo ao de escravo, desde 05/10/2024\"",
          "CPF/CNPJ,[^,]+,\"Consta na lista Cadastro de empregadores: Trabalho análogo ao de escravo, desde "
          "02/04/2025\"",
          "CAR,[^,]+,Consta na lista Fornecedores bloqueados: Pendência de regularização ambiental",
          "CPF/CNPJ,[^,]+,\"Consta na lista Embargos ambientais: Área embargada, desde 10/02/2026 "
          "\\(posterior ao "
          "período do relatório\\)\""}) {
        const QRegularExpression pattern(QString::fromUtf8(expected));
        QVERIFY2(pattern.match(findings).hasMatch(), expected);
    }
    // Being in the list is not enough: this entry must leave no trace in the findings.
    QVERIFY(!findings.contains(QStringLiteral("outro empregador")));
}

// The rendering happens in the command's own process, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestR208Command)
#include "tst_r208command.moc"
