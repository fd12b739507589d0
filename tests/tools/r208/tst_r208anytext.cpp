// Every output of r208 at once with producers, properties and a city named in any script or
// with any character a database can hand over: nothing crashes, every file is complete.

#include "PdfText.h"
#include "SustentabilidadeFixture.h"
#include "WorkbookReader.h"
#include "support/AnyTextTable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString sqlText(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

class TestR208AnyText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyOutputTakesTheName_data();
    void everyOutputTakesTheName();

private:
    std::unique_ptr<SustentabilidadeFixture> fixture_;
    QTemporaryDir files_;
    QString connection_;
};

void TestR208AnyText::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    connection_ = files_.filePath(QStringLiteral("connection.txt"));
    QFile file(connection_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8());
}

void TestR208AnyText::everyOutputTakesTheName_data() {
    QTest::addColumn<QString>("text");
    // The embedded database keeps UTF-8, which holds no unpaired surrogate.
    addAnyTextRows(false);
}

void TestR208AnyText::everyOutputTakesTheName() {
    QFETCH(QString, text);
    fixture_->database().executeAdministrative(
        QStringLiteral("UPDATE TALIX_VEN.ENTIDADE SET NOME = %1; UPDATE TALIX_PEC.PROPRIEDADE_RURAL SET "
                       "DESCRICAO = %1; UPDATE TALIX_FIN.CIDADE SET DESCRICAO = %1;")
            .arg(sqlText(text)));
    const QString pdf = files_.filePath(QStringLiteral("r.pdf"));
    const QString archive = files_.filePath(QStringLiteral("r.raf"));
    const QString workbook = files_.filePath(QStringLiteral("r.xlsx"));
    const QString checks = files_.filePath(QStringLiteral("r.csv"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  {"--connection", connection_, "--company", "0", "--from", "05/03/2024", "--to",
                   "08/03/2024", "--pdf", pdf, "--archive", archive, "--xlsx", workbook, "--check", checks,
                   "--csv", "-"});
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0 || process.exitCode() == 3, qPrintable(errors)); // 3: findings
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(text));

    const QString check = toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QVERIFY2(check.contains(QStringLiteral("No syntax or stream encoding errors")), qPrintable(check));
    QVERIFY(QFile(archive).size() > 0);
    QVERIFY(QFile(checks).size() > 0);
    const WorkbookReader book(workbook);
    QCOMPARE(book.sheet(QStringLiteral("R208")).text(QStringLiteral("D3")), text);
}

QTEST_MAIN(TestR208AnyText)
#include "tst_r208anytext.moc"
