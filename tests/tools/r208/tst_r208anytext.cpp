// Every output of r208 at once with producers, properties and a city named in any script or
// with any character a database can hand over: nothing crashes, every file is complete.

#include "PdfText.h"
#include "SustentabilidadeFixture.h"
#include "WorkbookReader.h"
#include "support/AnyTextTable.h"

#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Makes an SQL literal by doubling the quotes inside: d'Oeste becomes 'd''Oeste'. The text is
// taken by value because replace changes it in place.
QString sqlText(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// One database, one folder and one connection file serve the whole run. Each call of
// runEveryOutput overwrites the names and the output files of the call before, so results must be
// looked at before the next call.
class TestR208AnyText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyOutputTakesTheName_data();
    void everyOutputTakesTheName();
    void emojiWithoutAColourEmojiFace();

private:
    // Runs r208 with every output over names set to text; returns the PDF's file name.
    QString runEveryOutput(const QString& text, const QProcessEnvironment& environment);

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    QTemporaryDir files_;
    QString connection_;
};

void TestR208AnyText::initTestCase() {
    QVERIFY(files_.isValid());
    fixture_ = std::make_unique<SustentabilidadeFixture>();
    connection_ = files_.filePath(QStringLiteral("connection.txt"));
    // Leaving the function closes the file, so its content is on disk before a test starts r208.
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
    // The returned path is not needed; the checks inside the call have already reported to Qt
    // Test.
    runEveryOutput(text, QProcessEnvironment::systemEnvironment());
}

void TestR208AnyText::emojiWithoutAColourEmojiFace() {
    // A machine without a colour emoji face: fontconfig given the two text families only.
    const QString config = files_.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The font cache goes to the test's own folder, so the machine's cache is not mixed with this
    // narrower set of faces.
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig><dir>/usr/share/fonts/truetype/liberation</dir>"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>%1</cachedir>"
                              "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>\n")
                   .arg(files_.filePath(QStringLiteral("font-cache")))
                   .toUtf8());
    // Closed by hand because file is still in scope when r208 starts below and has to read the
    // finished configuration.
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    const QString text = QStringLiteral("Fazenda \U0001F404\U0001F980 Boi");
    // With the machine's faces the colour face draws pictures; without it, boxes and no picture.
    const auto pictures = [](const QString& pdf) {
        // pdfimages -list prints two heading lines and then one per picture, so five lines mean
        // three pictures, and a PDF without pictures gives 2 - 2 = 0.
        return toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size() -
               2; // the heading and its rule
    };
    const QString withFaces = runEveryOutput(text, QProcessEnvironment::systemEnvironment());
    // A failed check inside runEveryOutput only leaves that function, so this test has to stop
    // itself.
    QVERIFY(!QTest::currentTestFailed());
    // Counted now, because the second run writes its PDF to the same path.
    const int picturesWithFaces = pictures(withFaces);
    const QString pdf = runEveryOutput(text, environment);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(pictures(pdf), 0);
    // The machine running the test may have no colour face itself; then the first run has no
    // pictures to show either.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) {
        QVERIFY(picturesWithFaces > 0);
    }
    // The characters stay in the PDF's text even where the page shows only boxes for them.
    QVERIFY(toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(text));
}

QString TestR208AnyText::runEveryOutput(const QString& text, const QProcessEnvironment& base) {
    // There is no WHERE, so each producer, property and city gets the name. A single arg call
    // fills the three %1 places at once, so a %1 inside the text itself is not replaced again.
    fixture_->database().executeAdministrative(
        QStringLiteral("UPDATE TALIX_VEN.ENTIDADE SET NOME = %1; UPDATE TALIX_PEC.PROPRIEDADE_RURAL SET "
                       "DESCRICAO = %1; UPDATE TALIX_FIN.CIDADE SET DESCRICAO = %1;")
            .arg(sqlText(text)));
    const QString pdf = files_.filePath(QStringLiteral("r.pdf"));
    const QString archive = files_.filePath(QStringLiteral("r.raf"));
    const QString workbook = files_.filePath(QStringLiteral("r.xlsx"));
    const QString checks = files_.filePath(QStringLiteral("r.csv"));
    QProcess process;
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), fixture_->rolePassword());
    process.setProcessEnvironment(environment);
    // The CSV goes to standard output and the other four outputs to files, so one run covers them
    // together.
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  {"--connection", connection_, "--company", "0", "--from", "05/03/2024", "--to",
                   "08/03/2024", "--pdf", pdf, "--archive", archive, "--xlsx", workbook, "--check", checks,
                   "--csv", "-"});
    // QVERIFY and QCOMPARE leave with a plain return, which a function returning QString does not
    // allow. The lambda returns nothing, so a failed check ends only the lambda and the path is
    // still returned.
    [&] {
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
        // The whole cell is compared, so one lost or replaced character fails here.
        QCOMPARE(book.sheet(QStringLiteral("R208")).text(QStringLiteral("D3")), text);
    }();
    return pdf;
}

// QFontDatabase needs a GUI application, which this main creates.
QTEST_MAIN(TestR208AnyText)
#include "tst_r208anytext.moc"
