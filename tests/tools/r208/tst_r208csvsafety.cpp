// r208's CSV files opened in a spreadsheet: a text cell that would be read as a formula is
// written with an apostrophe before it, in the report (--csv) and in the supplier checks
// (--check); numbers and dates stay as they are. --csv-ptbr writes both for a spreadsheet set
// to Brazilian Portuguese.
#include "SustentabilidadeFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A run that does not exit normally keeps exitCode at -1, a status no test here expects, so a
// crash cannot pass for a result.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a failed check
// prints the reason instead of a blank.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The one report row that shows property 4 (Carlos Doze's, on 07/03/2024), as RFC 4180 text
// with the property's field already written.
QByteArray carlosDozeLine(const QByteArray& propertyField, char separator) {
    // Only propertyField arrives already quoted. The other values are joined as they stand, so
    // none of them may contain the separator, a quote or a line break.
    QList<QByteArray> fields{"FILIAL: RA-DOZEDO",
                             "00.123.456/7890-12",
                             "GO-5208707-DDDD",
                             "Carlos Doze",
                             propertyField,
                             "",
                             "",
                             "0",
                             "0",
                             "0",
                             "1",
                             "07/03/2024",
                             "08 - ABATE NOVILHOS",
                             "01 - Frigorífico Um Ltda",
                             "1"};
    return fields.join(separator) + "\r\n";
}

} // namespace

class TestR208CsvSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formulaTextGetsAnApostrophe_data();
    void formulaTextGetsAnApostrophe();
    void brazilianSpreadsheetVariant();
    void brazilianVariantNeedsACsvOutput();

private:
    Outcome run(const QStringList& arguments) const;
    void nameProperty(const QString& name) const;

    // Created in initTestCase and shared by all the tests, so a property name set by one test
    // stays in the database until the next nameProperty call.
    std::unique_ptr<SustentabilidadeFixture> fixture_;
    QTemporaryDir files_;
    QString connection_;
};

void TestR208CsvSafety::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    connection_ = files_.filePath(QStringLiteral("connection.txt"));
    QFile block(connection_);
    QVERIFY(block.open(QIODevice::WriteOnly));
    // The block reaches the disk when the QFile closes at the end of this function, before any
    // test starts r208 on it.
    block.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8());
}

// Runs the real program as a child process over a fixed period, with the caller's options added
// last, and waits up to a minute. The period ends on 07/03/2024, the date of the row that
// carlosDozeLine expects.
Outcome TestR208CsvSafety::run(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The role password goes through the child's environment, on top of the inherited one, and not
    // on the command line.
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    const QStringList period{QStringLiteral("--connection"), connection_,
                             QStringLiteral("--company"),    QStringLiteral("0"),
                             QStringLiteral("--from"),       QStringLiteral("05/03/2024"),
                             QStringLiteral("--to"),         QStringLiteral("07/03/2024")};
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  period + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void TestR208CsvSafety::nameProperty(const QString& name) const {
    QString quoted = name;
    // Doubling each apostrophe keeps the name inside its SQL literal: a'b becomes a''b.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    fixture_->database().executeAdministrative(
        QStringLiteral(
            "UPDATE TALIX_PEC.PROPRIEDADE_RURAL SET DESCRICAO = '%1' WHERE ID_PROPRIEDADE_RURAL = 4")
            .arg(quoted));
}

// Each expected field shows two steps in order: the apostrophe goes before the text, then CSV
// quoting applies to the result. For "equals", the comma and the quotes in the name force outer
// quotes and double the inner ones, so the apostrophe lands inside them.
void TestR208CsvSafety::formulaTextGetsAnApostrophe_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("equals") << "=HYPERLINK(\"http://x\",\"y\")"
                            << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
    QTest::newRow("plus") << "+1+1" << QByteArray("'+1+1");
    QTest::newRow("minus") << "-1+1" << QByteArray("'-1+1");
    QTest::newRow("at") << "@SUM(1)" << QByteArray("'@SUM(1)");
    QTest::newRow("tab") << "\t=1" << QByteArray("'\t=1");
    // A carriage return makes the field need quotes; the tab in the row above does not.
    QTest::newRow("carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
    // An equals sign past the first character does not start a formula, so this name must come out
    // unchanged.
    QTest::newRow("plain") << "Fazenda = Boa" << QByteArray("Fazenda = Boa");
}

void TestR208CsvSafety::formulaTextGetsAnApostrophe() {
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    nameProperty(name);
    const QString report = files_.filePath(QStringLiteral("report.csv"));
    const QString checks = files_.filePath(QStringLiteral("checks.csv"));
    // One run writes both files, so both are checked against the same property name.
    const Outcome outcome = run({"--csv", report, "--check", checks});
    QCOMPARE(outcome.exitCode, 3); // the fixture holds bad supplier records
    // The counts and the date of the same line stay numbers and a date.
    QVERIFY2(contents(report).contains(carlosDozeLine(field, ',')), contents(report).constData());
    // Carlos Doze's 12-character document is a finding on that property.
    const QByteArray findings = contents(checks);
    // The commas on both sides make the whole field match, so a missing or doubled apostrophe
    // fails.
    QVERIFY2(findings.contains(",Carlos Doze," + field + ",CPF/CNPJ,"), findings.constData());
}

void TestR208CsvSafety::brazilianSpreadsheetVariant() {
    // The name holds a semicolon, a comma and quotes, so it must be quoted with the semicolon as
    // separator too.
    nameProperty(QStringLiteral("=1; Fazenda, \"Boa\""));
    const QString report = files_.filePath(QStringLiteral("relatorio-br.csv"));
    const QString checks = files_.filePath(QStringLiteral("verificacao-br.csv"));
    const Outcome outcome = run({"--csv", report, "--check", checks, "--csv-ptbr"});
    QCOMPARE(outcome.exitCode, 3);
    const QByteArray csv = contents(report);
    // The literal is split after the UTF-8 byte order mark because the F of FILIAL is a hex digit
    // and would otherwise be read as part of the \xBF escape.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "FILIAL;CPF_CNPJ;NUMERO_CAR;"));
    QVERIFY2(csv.contains(carlosDozeLine("\"'=1; Fazenda, \"\"Boa\"\"\"", ';')), csv.constData());
    const QByteArray findings = contents(checks);
    QVERIFY(findings.startsWith("\xEF\xBB\xBF"
                                "Linha;Pecuarista;Propriedade Rural;Campo;Valor;Constatação\r\n"));
    QVERIFY2(findings.contains(";Carlos Doze;\"'=1; Fazenda, \"\"Boa\"\"\";CPF/CNPJ;"), findings.constData());
}

void TestR208CsvSafety::brazilianVariantNeedsACsvOutput() {
    // A PDF is asked for, so the run does have an output, just not a CSV one; it must end with
    // status 2 and name the option in its error.
    const Outcome outcome = run({"--pdf", files_.filePath(QStringLiteral("r.pdf")), "--csv-ptbr"});
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.err.contains(QStringLiteral("--csv-ptbr")), qPrintable(outcome.err));
}

QTEST_GUILESS_MAIN(TestR208CsvSafety)
#include "tst_r208csvsafety.moc"
