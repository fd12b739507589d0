#include "ReportFixture.h"

#include "platform/core/IoError.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/report/ArchiveReader.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/Image.h"
#include "platform/report/Viewer.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace r208::report;

namespace {

QByteArray fileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ArchiveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTripKeepsEveryPage();
    void archivedReportShowsInTheViewer();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void missingFileIsRefused();

private:
    QTemporaryDir dir_;
    QString good_;
};

void ArchiveTest::initTestCase() {
    ReportFixture fixture;
    fixture.setRows(60, 30, 5, numberedWords(20));
    QImage logo(16, 8, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    fixture.report->headerBand()
        .add<Image>(QStringLiteral("logo"), Box::fromMillimetres(150, 0, 30, 15))
        ->setPicture(logo);
    fixture.report->resetPages();
    good_ = dir_.filePath(QStringLiteral("good.raf"));
    fixture.report->setDevice(Report::Device::ArchiveFile);
    fixture.report->setOutputFileName(good_);
    fixture.report->printToDevices();
}

void ArchiveTest::roundTripKeepsEveryPage() {
    ReportFixture fixture;
    fixture.setRows(60, 30, 5, numberedWords(20));
    QImage logo(16, 8, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    fixture.report->headerBand()
        .add<Image>(QStringLiteral("logo"), Box::fromMillimetres(150, 0, 30, 15))
        ->setPicture(logo);
    fixture.report->resetPages();

    const auto archived = ArchiveReader::read(good_);
    QVERIFY(archived->isFixed());
    QCOMPARE(archived->pageCount(), fixture.report->pageCount());
    QCOMPARE(archived->pageSetup().jobName, QStringLiteral("Fixture"));
    QCOMPARE(archived->pageSetup().marginLeft, fromMillimetres(10));
    QCOMPARE(archived->document().fonts(), fixture.report->document().fonts());
    QCOMPARE(archived->document().images().size(), 1u);
    QCOMPARE(archived->document().images().front().pixelColor(3, 3), QColor(Qt::red));
    for (int page = 1; page <= archived->pageCount(); ++page) {
        const auto& expected = fixture.report->page(page).commands();
        const auto& actual = archived->page(page).commands();
        QCOMPARE(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].kind, expected[i].kind);
            QCOMPARE(actual[i].text, expected[i].text);
            QCOMPARE(actual[i].box, expected[i].box);
            QCOMPARE(actual[i].x, expected[i].x);
            QCOMPARE(actual[i].baseline, expected[i].baseline);
            QCOMPARE(actual[i].color, expected[i].color);
        }
    }
}

void ArchiveTest::archivedReportShowsInTheViewer() {
    auto archived = ArchiveReader::read(good_);
    Viewer viewer;
    viewer.resize(700, 500);
    viewer.setReport(archived.get());
    archived->printToDevices();
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(viewer.status(), QStringLiteral("Página 1 de 3"));
    viewer.lastPage();
    QCOMPARE(viewer.absolutePageNo(), 3);
}

void ArchiveTest::damagedFileIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = fileBytes(good_);
    QVERIFY(good.size() > ArchiveFormat::headerSize + 100);

    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    QByteArray otherVersion = good;
    otherVersion[11] = 9;
    QByteArray longer = good + QByteArray(10, 'x');

    QTest::newRow("empty") << QByteArray() << QStringLiteral("não é um arquivo de relatório");
    QTest::newRow("foreign") << QByteArray(
                                    "%PDF-1.4 not an archive at all, just some text that is long enough")
                             << QStringLiteral("não é um arquivo de relatório");
    QTest::newRow("header only") << good.left(ArchiveFormat::headerSize) << QStringLiteral("danificado");
    QTest::newRow("truncated") << good.left(good.size() - 7) << QStringLiteral("danificado");
    QTest::newRow("flipped byte") << flipped << QStringLiteral("danificado");
    QTest::newRow("trailing bytes") << longer << QStringLiteral("danificado");
    QTest::newRow("other version") << otherVersion << QStringLiteral("versão 9");
}

void ArchiveTest::damagedFileIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = dir_.filePath(QStringLiteral("damaged.raf"));
    writeBytes(file, bytes);
    try {
        ArchiveReader::read(file);
        QFAIL("a damaged archive was accepted");
    } catch (const r208::IoError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void ArchiveTest::missingFileIsRefused() {
    const QString missing = dir_.filePath(QStringLiteral("missing.raf"));
    QVERIFY_THROWS_EXCEPTION(r208::IoError, ArchiveReader::read(missing));
    // The cause in Portuguese, as the message around it.
    try {
        ArchiveReader::read(missing);
    } catch (const r208::IoError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Não foi possível abrir o arquivo \"%1\": O arquivo ou a pasta não existe")
                     .arg(missing));
    }
}

QTEST_MAIN(ArchiveTest)
#include "tst_archive.moc"
