// The sustainability report screen when things go wrong under it, and what it must never
// show: a read failing in the middle of a run, the database folder removed while the screen
// is open, rows of a company the user has no grant for, and passwords in anything it writes.
// Each fault ends with a message; the screen stays open and runs again once the fault is gone.

#include "FailingVfs.h"
#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace r208;
using r208::sustentabilidade::TF_RSustentabilidade;

namespace {

double fixedClock() {
    return DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
}

// Closes every preview window as soon as it shows, counting them.
struct PreviewCloser {
    PreviewCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget());
            if (window && window->isVisible()) {
                ++previews;
                window->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    int previews = 0;
};

QByteArray fileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text in any of the encodings a file of ours may hold it in.
bool holdsText(const QByteArray& bytes, const QString& text) {
    QByteArray utf16be;
    QByteArray utf16le;
    for (const QChar c : text) {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(text.toLatin1()) || bytes.contains(utf16be) ||
           bytes.contains(utf16le);
}

QString pdfText(const QString& fileName) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

class ScreenFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void failedReadDuringARun_data();
    void failedReadDuringARun();
    void folderRemovedWhileTheScreenIsOpen();
    void companyWithoutGrantIsNeverShown_data();
    void companyWithoutGrantIsNeverShown();
    void noPasswordInAnythingWritten();

private:
    void openScreen(const SustentabilidadeFixture& fixture);
    void runReport(int expectedPreviews);

    std::unique_ptr<SustentabilidadeFixture> fixture_;
    std::unique_ptr<ModuleSession> session_;
    QPointer<TF_RSustentabilidade> screen_;
};

void ScreenFaultsTest::initTestCase() {
    FailingVfs::install();
    DateTimeValue::setClock(&fixedClock);
    fixture_ = std::make_unique<SustentabilidadeFixture>();
}

void ScreenFaultsTest::cleanup() {
    FailingVfs::disarm();
    delete screen_.data();
    session_.reset();
}

void ScreenFaultsTest::openScreen(const SustentabilidadeFixture& fixture) {
    session_ = std::make_unique<ModuleSession>(fixture, 1);
    screen_ = new TF_RSustentabilidade();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.data()));
    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    screen_->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(5));
    screen_->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(7));
}

void ScreenFaultsTest::runReport(int expectedPreviews) {
    QTRY_VERIFY(!QApplication::activeModalWidget()); // an earlier message box has gone
    test::ModalMessageCatcher messages;
    PreviewCloser closer;
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    QTRY_VERIFY2(closer.previews == expectedPreviews || !messages.texts.isEmpty(), "no preview");
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
}

void ScreenFaultsTest::failedReadDuringARun_data() {
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("first read, once") << 1 << false;
    QTest::newRow("third read, once") << 3 << false;
    QTest::newRow("every read from the second") << 2 << true;
}

void ScreenFaultsTest::failedReadDuringARun() {
    QFETCH(int, nth);
    QFETCH(bool, persistent);
    openScreen(*fixture_);
    runReport(1);
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 5);
    session_->library().DBXConnection.reconnect(); // the next run reads the files again

    {
        test::ModalMessageCatcher messages;
        PreviewCloser closer;
        FailingVfs::failRead(nth, persistent);
        QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
        QTRY_COMPARE(messages.texts.size(), 1);
        FailingVfs::disarm();
        QVERIFY(FailingVfs::failedReads() > 0);
        QVERIFY2(messages.texts.first().contains(QStringLiteral("disk I/O error")),
                 qPrintable(messages.texts.first()));
        QCOMPARE(closer.previews, 0);
        QVERIFY(screen_->isVisible());
        QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 0); // no partial rows
    }
    runReport(1);
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 5);
}

void ScreenFaultsTest::folderRemovedWhileTheScreenIsOpen() {
    SustentabilidadeFixture own;
    openScreen(own);
    QVERIFY(QDir(own.folder()).removeRecursively());

    // Open files outlive their names: the run either still shows the five rows or says why not.
    test::ModalMessageCatcher messages;
    PreviewCloser closer;
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    QTRY_VERIFY(closer.previews + messages.texts.size() == 1);
    if (closer.previews == 1) {
        QCOMPARE(screen_->data().cds_Relatorio.recordCount(), 5);
    }
    // Connecting again (as the host's DBSyncXE does) fails with the folder's name; the screen
    // stays, and a run says the connection is gone.
    try {
        session_->library().DBXConnection.reconnect();
        QFAIL("reconnected to a removed database folder");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().contains(own.folder()), qPrintable(error.message()));
    }
    const qsizetype before = messages.texts.size();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    QTRY_COMPARE(messages.texts.size(), before + 1);
    QVERIFY(!messages.texts.last().isEmpty());
    QVERIFY(screen_->isVisible());
}

void ScreenFaultsTest::companyWithoutGrantIsNeverShown_data() {
    QTest::addColumn<qint64>("company");
    QTest::addColumn<qint64>("line");
    QTest::newRow("every company, every line") << qint64(0) << qint64(0);
    QTest::newRow("every company, its line") << qint64(0) << qint64(7);
    QTest::newRow("the company itself") << qint64(4) << qint64(0);
    QTest::newRow("the company and its line") << qint64(4) << qint64(7);
}

void ScreenFaultsTest::companyWithoutGrantIsNeverShown() {
    QFETCH(qint64, company);
    QFETCH(qint64, line);
    openScreen(*fixture_);
    QCOMPARE(screen_->DBLookupComboBoxEmpresa->findText(QStringLiteral("(4) "), Qt::MatchStartsWith), -1);
    const db::ClientDataSet& companies = screen_->data().cds_Empresa;
    for (int row = 0; row < companies.recordCount(); ++row) {
        for (int column = 0; column < companies.fieldCount(); ++column) {
            QVERIFY(!companies.valueAt(row, column).asText().contains(QStringLiteral("Quatro Oculto")));
        }
    }
    // Even the line list for every company holds no line of company 4 ("ABATE QUATRO").
    QCOMPARE(screen_->DBLookupComboBoxLinha->findText(QStringLiteral("ABATE QUATRO"), Qt::MatchContains), -1);

    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(company));
    screen_->DBLookupComboBoxLinha->setKeyValue(db::Value::integer(line));
    // 05/03 to 07/03 (its whole day): five rows for the granted companies, and a lot of company 4
    // left out.
    runReport(1);
    const int expected = (company == 0 && line == 0) ? 5 : 0;
    QCOMPARE(screen_->data().cds_Relatorio.recordCount(), expected);
}

void ScreenFaultsTest::noPasswordInAnythingWritten() {
    openScreen(*fixture_);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("r208.pdf"));
    const QString archive = out.filePath(QStringLiteral("r208.raf"));
    for (const auto& [destination, file] :
         {std::pair{report::PrintSettings::Destination::PdfFile, pdf},
          std::pair{report::PrintSettings::Destination::ArchiveFile, archive}}) {
        framework::PrintDialog::setHandler([&](report::PrintSettings& settings, int) {
            settings.destination = destination;
            settings.fileName = file;
            return true;
        });
        test::ModalMessageCatcher written; // "Relatório gravado no arquivo ..."
        QTest::mouseClick(screen_->B_Imprime, Qt::LeftButton);
        QTRY_VERIFY(QFileInfo(file).size() > 500);
    }
    framework::PrintDialog::setHandler(nullptr);

    // Errors that come near a password: a wrong user password, a wrong role password.
    QStringList errors;
    for (const auto& [user, rolePassword] :
         {std::pair{QStringLiteral("senha errada do usuário"), fixture_->rolePassword()},
          std::pair{SustentabilidadeFixture::password(), QStringLiteral("papel-errado-123")}}) {
        qputenv("TALIX_ROLE_PASSWORD", rolePassword.toUtf8());
        db::Connection& connection = session_->library().DBXConnection;
        connection.params().setValue(QStringLiteral("Password"), user);
        try {
            connection.reconnect();
        } catch (const Error& error) {
            errors << error.message();
        }
    }
    qputenv("TALIX_ROLE_PASSWORD", fixture_->rolePassword().toUtf8());
    QCOMPARE(errors.size(), 2);

    const QByteArray archiveBytes = fileBytes(archive);
    const QList<QByteArray> artefacts = {fileBytes(pdf), pdfText(pdf).toUtf8(), archiveBytes,
                                         qUncompress(archiveBytes.mid(report::ArchiveFormat::headerSize)),
                                         errors.join(QLatin1Char('\n')).toUtf8()};
    QVERIFY2(artefacts[1].contains("R208") && artefacts[1].contains("Um Ltda"),
             artefacts[1].left(300).constData());
    QVERIFY(!artefacts[3].isEmpty());
    for (const QString& secret :
         {SustentabilidadeFixture::password(), fixture_->rolePassword(),
          QStringLiteral("senha errada do usuário"), QStringLiteral("papel-errado-123")}) {
        for (const QByteArray& artefact : artefacts) {
            QVERIFY2(!holdsText(artefact, secret),
                     qPrintable(QStringLiteral("a password appears: %1").arg(secret)));
        }
    }
}

QTEST_MAIN(ScreenFaultsTest)
#include "tst_screenfaults.moc"
