#include "PdfText.h"
#include "SustentabilidadeFixture.h"

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "platform/report/ArchiveReader.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// The fixture's report for 05/03/2024 to 08/03/2024, every company: five rows on one page.
const QStringList fixtureProducers{"João", "Agropecuária", "Pedro", "Carlos", "Maria"};

bool hasWord(const std::vector<PdfWord>& words, const QString& text) {
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& word) { return word.text == text; });
}

QStringList pageTexts(const r208::report::Page& page) {
    QStringList texts;
    for (const r208::report::DrawCommand* run : page.texts()) {
        texts << run->text;
    }
    return texts;
}

} // namespace

class TestR208Pdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pdfOfTheFixture();
    void pdfCarriesTheCurrentCompanysLogo();
    void archiveOfTheFixture();
    void pdfAndCsvInOneRun();
    void noRowsGiveOneBlankPage();
    void errors_data();
    void errors();
    void noRuntimeFolderWarningWithoutASession();

private:
    Outcome run(const QStringList& arguments, const QString& rolePassword) const;
    Outcome run(const QStringList& arguments) const { return run(arguments, fixture_->rolePassword()); }
    QColor logoCentre(const QString& pdf) const;
    QStringList fixtureRun(const QStringList& outputs) const;

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    QTemporaryDir files_;
    QString connection_;
};

void TestR208Pdf::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    connection_ = files_.filePath(QStringLiteral("connection.txt"));
    QFile file(connection_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture_->connectionBlock(QStringLiteral("1")).toUtf8());
}

Outcome TestR208Pdf::run(const QStringList& arguments, const QString& rolePassword) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), rolePassword);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

QStringList TestR208Pdf::fixtureRun(const QStringList& outputs) const {
    return QStringList{"--connection", connection_,  "--company", "0",
                       "--from",       "05/03/2024", "--to",      "08/03/2024"} +
           outputs;
}

void TestR208Pdf::pdfOfTheFixture() {
    const QString pdf = files_.filePath(QStringLiteral("relatório.pdf"));
    const Outcome outcome = run(fixtureRun({"--pdf", pdf}));
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY2(!outcome.err.contains(QLatin1String("r208:")), qPrintable(outcome.err));
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(pdfPageCount(pdf), 1);
    const auto words = readPdfWords(pdf);
    for (const QString& producer : fixtureProducers) {
        QVERIFY2(hasWord(words, producer), qPrintable(producer));
    }
    // The header names the first row's company and line; the slaughter time shows when there is one.
    for (const char* text :
         {"R208", "Frigorífico", "BOVINOS", "Vaca", "05/03/2024", "10:00:00", "KORVELIN"}) {
        QVERIFY2(hasWord(words, QString::fromUtf8(text)), text);
    }
    QVERIFY(!hasWord(words, QStringLiteral("DOZE"))); // company 12's line names no page
    // The print job's name is the document's title.
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Report\\n"))), qPrintable(info));
}

QColor TestR208Pdf::logoCentre(const QString& pdf) const {
    const QString png = files_.filePath(QFileInfo(pdf).baseName());
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {"-png", "-r", "100", "-singlefile", pdf, png});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    // The middle of the logo area: 6.35 + 3.175 + 37.306 / 2 mm across, 6.35 + 1.058 + 16.669 / 2 down.
    return QImage(png + QStringLiteral(".png"))
        .pixelColor(qRound(28.18 / 25.4 * 100), qRound(15.74 / 25.4 * 100));
}

void TestR208Pdf::pdfCarriesTheCurrentCompanysLogo() {
    const QString folder = files_.filePath(QStringLiteral("demo"));
    const QString rolePassword = QStringLiteral("DEMO0ROLE0PASSWORD0FOR0TESTS1");
    auto demo = r208::erp::ErpDatabase::create(folder, rolePassword);
    r208::erpdb::DemoDataGenerator::Options options;
    options.carcasses = 200;
    options.from = QDate(2026, 1, 1);
    options.to = QDate(2026, 1, 31);
    r208::erpdb::DemoDataGenerator(options).seed(demo);
    demo.setUserPassword(QStringLiteral("DEMO"), QStringLiteral("demo password"));
    demo.grant(QStringLiteral("DEMO"), {1, 2, 3});
    const QString connection = files_.filePath(QStringLiteral("demo.txt"));
    QFile file(connection);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("SERVER NAME=embedded:%1\nUSER NAME=demo\nPASSWORD=demo password\n"
                              "DEFAULT COMPANY=1\n")
                   .arg(folder)
                   .toUtf8());
    file.close();

    // Company 1's logo is red, whichever company the rows belong to.
    const QString pdf = files_.filePath(QStringLiteral("logo.pdf"));
    QCOMPARE(run({"--connection", connection, "--company", "2", "--from", "01/01/2026", "--to", "31/01/2026",
                  "--pdf", pdf},
                 rolePassword)
                 .exitCode,
             0);
    const QColor logo = logoCentre(pdf);
    QVERIFY2(logo.red() > 100 && logo.green() < 60 && logo.blue() < 60, qPrintable(logo.name()));

    // The fixture's current company has no logo: the area stays white.
    const QString withoutLogo = files_.filePath(QStringLiteral("nologo.pdf"));
    QCOMPARE(run(fixtureRun({"--pdf", withoutLogo})).exitCode, 0);
    QCOMPARE(logoCentre(withoutLogo), QColor(Qt::white));
}

void TestR208Pdf::archiveOfTheFixture() {
    const QString archive = files_.filePath(QStringLiteral("relatório.raf"));
    const Outcome outcome = run(fixtureRun({"--archive", archive}));
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY2(!outcome.err.contains(QLatin1String("r208:")), qPrintable(outcome.err));
    const auto report = r208::report::ArchiveReader::read(archive);
    QCOMPARE(report->pageCount(), 1);
    const QStringList texts = pageTexts(report->page(1));
    QVERIFY(texts.contains(QStringLiteral("R208")));
    QVERIFY(texts.contains(QStringLiteral("Pecuarista")));
    for (const QString& producer : fixtureProducers) {
        QVERIFY2(!texts.filter(producer).isEmpty(), qPrintable(producer));
    }
}

void TestR208Pdf::pdfAndCsvInOneRun() {
    const QString pdf = files_.filePath(QStringLiteral("both.pdf"));
    const Outcome outcome = run(fixtureRun({"--pdf", pdf, "--csv", "-"}));
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out.count("\r\n"), 1 + fixtureProducers.size());
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestR208Pdf::noRowsGiveOneBlankPage() {
    const QString pdf = files_.filePath(QStringLiteral("empty.pdf"));
    const Outcome outcome = run({"--connection", connection_, "--company", "0", "--from", "01/01/2020",
                                 "--to", "31/01/2020", "--pdf", pdf});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(pdfPageCount(pdf), 1);
    QVERIFY(readPdfWords(pdf).empty());
}

void TestR208Pdf::errors_data() {
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString missingFolder = QStringLiteral("/nonexistent-folder/relatório.pdf");
    QTest::newRow("pdf in a missing folder") << QStringList{"--pdf", missingFolder} << 1 << missingFolder;
    QTest::newRow("archive in a missing folder")
        << QStringList{"--archive", QStringLiteral("/nonexistent-folder/r.raf")} << 1
        << QStringLiteral("/nonexistent-folder/r.raf");
    QTest::newRow("pdf without a file") << QStringList{"--pdf"} << 2 << QStringLiteral("--pdf");
}

void TestR208Pdf::errors() {
    QFETCH(QStringList, outputs);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Outcome outcome = run(fixtureRun(outputs));
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QVERIFY(outcome.out.isEmpty());
}

void TestR208Pdf::noRuntimeFolderWarningWithoutASession() {
    // As from cron or a container: no runtime folder set by a session manager.
    QTemporaryDir temporary;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    const QString pdf = files_.filePath(QStringLiteral("runtime.pdf"));
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  fixtureRun({"--pdf", pdf}));
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(!err.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(err));
    QCOMPARE(pdfPageCount(pdf), 1);
}

QTEST_MAIN(TestR208Pdf)
#include "tst_r208pdf.moc"
