// r208 --xlsx and --check through the command itself: the workbook read back, the findings
// as CSV and the exit statuses a scheduled job relies on.

#include "SustentabilidadeFixture.h"
#include "WorkbookReader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

const QByteArray findingsHeader = "Linha,Pecuarista,Propriedade Rural,Campo,Valor,Constatação\r\n";
const QString carFormat =
    QStringLiteral("CAR fora do formato UF-NNNNNNN-XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX");

// The fixture's report for 05/03/2024 to 08/03/2024, every company: its CARs are short
// placeholders, three properties lack a known city, one producer has no document and one a
// CNPJ whose check digits are wrong.
// clang-format off
const QStringList fixtureFindings{
    "3,João da Silva,Fazenda Santa Rita,CAR,MT-5103403-AAAA," + carFormat,
    "4,Agropecuária Boa Vista Ltda,Fazenda Cidade Desconhecida,CAR,GO-5208707-CCCC," + carFormat,
    "4,Agropecuária Boa Vista Ltda,Fazenda Cidade Desconhecida,Cidade,,sem cidade",
    "4,Agropecuária Boa Vista Ltda,Fazenda Cidade Desconhecida,Estado,,sem estado",
    "5,Pedro Sem Documento,Sítio Sem CEP,CPF/CNPJ,,sem CPF/CNPJ",
    "5,Pedro Sem Documento,Sítio Sem CEP,CAR,MT-5103403-BBBB," + carFormat,
    "5,Pedro Sem Documento,Sítio Sem CEP,Cidade,,sem cidade",
    "5,Pedro Sem Documento,Sítio Sem CEP,Estado,,sem estado",
    "6,Carlos Doze,\"Fazenda, \"\"CEP\"\" Desconhecido\",CPF/CNPJ,00.123.456/7890-12,CNPJ com dígitos verificadores inválidos",
    "6,Carlos Doze,\"Fazenda, \"\"CEP\"\" Desconhecido\",CAR,GO-5208707-DDDD," + carFormat,
    "6,Carlos Doze,\"Fazenda, \"\"CEP\"\" Desconhecido\",Cidade,,sem cidade",
    "6,Carlos Doze,\"Fazenda, \"\"CEP\"\" Desconhecido\",Estado,,sem estado",
    "7,Maria Dez,Fazenda Santa Rita,CAR,MT-5103403-AAAA," + carFormat,
};
// clang-format on

QByteArray findingsCsv(const QStringList& lines) {
    QByteArray bytes = findingsHeader;
    for (const QString& line : lines) {
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestR208Workbook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workbookOfTheFixture();
    void checkStatuses_data();
    void checkStatuses();
    void checkToAFileWithTheOtherOutputs();
    void aFailedWorkbookLeavesTheOldFile();
    void helpTellsTheNewOptionsAndStatus();
    void listsAddTheirFindings();
    void aListThatCannotBeReadFailsTheRun();

private:
    Outcome run(const QStringList& arguments) const;
    QStringList fixtureRun(const QString& from = QStringLiteral("05/03/2024"),
                           const QString& to = QStringLiteral("08/03/2024")) const {
        return {"--connection", connection_, "--company", "0", "--from", from, "--to", to};
    }

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    QTemporaryDir files_;
    QString connection_;
};

void TestR208Workbook::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    connection_ = files_.filePath(QStringLiteral("fixture.txt"));
    QFile file(connection_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8());
}

Outcome TestR208Workbook::run(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

void TestR208Workbook::workbookOfTheFixture() {
    const QString target = files_.filePath(QStringLiteral("Relatório.xlsx"));
    const Outcome outcome = run(fixtureRun() + QStringList{"--xlsx", target});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0); // findings only change the status of --check
    const WorkbookReader book(target);
    const WorkbookReader::Sheet sheet = book.sheet(QStringLiteral("R208"));
    QCOMPARE(sheet.text("A1"), QStringLiteral("R208 - Empresa: <Todas> - Linha Produção: <Todas> - Período: "
                                              "05/03/2024 a 08/03/2024"));
    QCOMPARE(sheet.lastRow, 8); // five rows and the totals
    QVERIFY(!sheet.has("B5"));  // the producer without a document
    QCOMPARE(sheet.text("B6"), QStringLiteral("00.123.456/7890-12"));
    QCOMPARE(sheet.text("E6"), QStringLiteral("Fazenda, \"CEP\" Desconhecido"));
    QCOMPARE(sheet.at("M7").numberFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    QCOMPARE(sheet.at("L8").formula, QStringLiteral("SUM(L3:L7)"));
    QCOMPARE(sheet.at("L8").number, 11.0);
    QCOMPARE(sheet.at("I8").number, 4.0); // heifers
    const WorkbookReader::Sheet findings = book.sheet(QStringLiteral("Verificação"));
    QCOMPARE(findings.lastRow, fixtureFindings.size() + 1);
    QCOMPARE(findings.text("F10"), QStringLiteral("CNPJ com dígitos verificadores inválidos"));
    QCOMPARE(findings.at("A10").number, 6.0);
}

void TestR208Workbook::checkStatuses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("message");
    QTest::newRow("findings") << fixtureRun() + QStringList{"--check", "-"} << 3
                              << findingsCsv(fixtureFindings) << QString();
    // Company 1 has the first, fourth and fifth of the rows.
    QStringList companyOne{fixtureFindings.at(0),  fixtureFindings.at(8),  fixtureFindings.at(9),
                           fixtureFindings.at(10), fixtureFindings.at(11), fixtureFindings.at(12)};
    companyOne.replaceInStrings(QRegularExpression(QStringLiteral("^6,")), QStringLiteral("4,"));
    companyOne.replaceInStrings(QRegularExpression(QStringLiteral("^7,")), QStringLiteral("5,"));
    QTest::newRow("one company's findings")
        << QStringList{"--connection", "CONNECTION", "--company",  "1",       "--from",
                       "05/03/2024",   "--to",       "08/03/2024", "--check", "-"}
        << 3 << findingsCsv(companyOne) << QString();
    // One finding is enough for the alerting status.
    QTest::newRow("exactly one finding")
        << fixtureRun("05/03/2024", "05/03/2024") + QStringList{"--check", "-"} << 3
        << findingsCsv({fixtureFindings.at(0)}) << QString();
    QTest::newRow("no rows, no findings")
        << fixtureRun("01/01/2020", "31/01/2020") + QStringList{"--check", "-"} << 0 << findingsHeader
        << QString();
    QTest::newRow("a findings file that cannot be written")
        << fixtureRun() + QStringList{"--check", "/proc/r208-check.csv"} << 1 << QByteArray()
        << "r208-check.csv";
    QTest::newRow("two outputs to standard output")
        << fixtureRun() + QStringList{"--check", "-", "--csv", "-"} << 2 << QByteArray() << "saída padrão";
}

void TestR208Workbook::checkStatuses() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, message);
    arguments.replaceInStrings(QStringLiteral("CONNECTION"), connection_);
    const Outcome outcome = run(arguments);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    if (message.isEmpty()) {
        QCOMPARE(outcome.err, QString());
    }
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(outcome.out, out);
}

// The findings file is the same as on standard output, and the other outputs are written
// before the status says there were findings.
void TestR208Workbook::checkToAFileWithTheOtherOutputs() {
    const QString findings = files_.filePath(QStringLiteral("verificação.csv"));
    const QString workbook = files_.filePath(QStringLiteral("both.xlsx"));
    const QString csv = files_.filePath(QStringLiteral("both.csv"));
    const Outcome outcome =
        run(fixtureRun() + QStringList{"--check", findings, "--xlsx", workbook, "--csv", csv});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 3);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(contents(findings), findingsCsv(fixtureFindings));
    QCOMPARE(WorkbookReader(workbook).sheet(QStringLiteral("Verificação")).lastRow,
             fixtureFindings.size() + 1);
    QVERIFY(contents(csv).count("\r\n") == 6);
}

void TestR208Workbook::aFailedWorkbookLeavesTheOldFile() {
    const QString target = files_.filePath(QStringLiteral("kept.xlsx"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier workbook");
    old.close();
    const Outcome outcome = run({"--connection", files_.filePath(QStringLiteral("missing.txt")), "--from",
                                 "05/03/2024", "--to", "08/03/2024", "--xlsx", target});
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(contents(target), QByteArray("earlier workbook"));
    const Outcome unwritable =
        run(fixtureRun() + QStringList{"--xlsx", files_.filePath("kept.xlsx/inside.xlsx")});
    QCOMPARE(unwritable.exitCode, 1);
    QVERIFY2(unwritable.err.contains(QStringLiteral("inside.xlsx")), qPrintable(unwritable.err));
    QCOMPARE(contents(target), QByteArray("earlier workbook"));
}

void TestR208Workbook::helpTellsTheNewOptionsAndStatus() {
    const Outcome outcome = run({"--help"});
    QCOMPARE(outcome.exitCode, 0);
    for (const char* text : {"--xlsx ARQUIVO", "--check ARQUIVO|-", "3 feito, e --check achou"}) {
        QVERIFY2(outcome.out.contains(text), text);
    }
}

// A masked CPF with the producer's name and a CAR written otherwise both match the one row of
// 05/03/2024; a line without a document or a CAR is told and left out.
void TestR208Workbook::listsAddTheirFindings() {
    const QString list = files_.filePath(QStringLiteral("embargos.csv"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Documento;CAR;Nome;Motivo;Data\n"
               "***.982.247-**;;JOAO  DA SILVA;Trabalho análogo ao de escravo;01/02/2024\n"
               ";mt-5103403-aaaa;;Área embargada;\n"
               ";;Ninguém;;\n");
    file.close();
    const Outcome outcome =
        run(fixtureRun("05/03/2024", "05/03/2024") + QStringList{"--check", "-", "--lista", list});
    QCOMPARE(outcome.err,
             QStringLiteral("r208: aviso: lista %1, linha 4: sem CPF/CNPJ nem CAR (linha deixada de lado)\n")
                 .arg(list));
    QCOMPARE(outcome.exitCode, 3);
    QCOMPARE(outcome.out,
             findingsCsv({fixtureFindings.at(0),
                          "3,João da Silva,Fazenda Santa Rita,CPF/CNPJ,529.982.247-25,\"Consta na lista "
                          "embargos.csv: Trabalho análogo ao de escravo, desde 01/02/2024\"",
                          "3,João da Silva,Fazenda Santa Rita,CAR,MT-5103403-AAAA,Consta na lista "
                          "embargos.csv: Área embargada"}));
}

void TestR208Workbook::aListThatCannotBeReadFailsTheRun() {
    const QString missing = files_.filePath(QStringLiteral("não-existe.csv"));
    const Outcome outcome = run(fixtureRun() + QStringList{"--check", "-", "--lista", missing});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.err.contains(missing), qPrintable(outcome.err));
    QVERIFY(outcome.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestR208Workbook)
#include "tst_r208workbook.moc"
