/*
 * Checks how SaveLog picks a log file, formats an entry and treats a bad name or an unusable
 * folder. Each test points the host folder at a new temporary directory and the clock at a set
 * time, calls SaveLog, and then reads the file under LogPDV back from disk. Both settings are
 * static and outlast a test, so cleanup has to undo them. The set time is shared by the two clock
 * functions, and setNow always installs the one that stands still.
 */
#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/PlatformPaths.h"
#include "platform/core/SystemCodePage.h"
#include "session/TGlobal_Library.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using r208::DateTimeValue;
using r208::PlatformPaths;
using r208::session::TGlobal_Library;

namespace {

// The time in days, as DateTimeValue counts it. The clock is a plain function that cannot carry a
// value of its own, so the value is kept here.
double fixedNow = 0;
double fixedClock() {
    return fixedNow;
}

// Also puts the fixed clock back in place, so a test that wants the stepping clock must install it
// after this call.
void setNow(const QDateTime& when) {
    fixedNow = DateTimeValue::fromDateTime(when);
    DateTimeValue::setClock(&fixedClock);
}

// A clock that moves one second on at every reading.
double steppingClock() {
    // The old value is returned, so the first reading is exactly the time that was set and the
    // second is one second later.
    const double now = fixedNow;
    fixedNow += 1000.0 / static_cast<double>(DateTimeValue::msPerDay);
    return now;
}

} // namespace

class TestSaveLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fileNameCarriesTheDate_data();
    void fileNameCarriesTheDate();
    void messageRules_data();
    void messageRules();
    void appendsThenStartsANewFileAfterMidnight();
    void unwritableFolderIsSkippedSilently();
    void existingUnreadableLogIsNeverStartedAnew();
    void entryAndFileShareOneClockReading();
    void namesWithAPathAreRefused_data();
    void namesWithAPathAreRefused();
    void namesWithDotsInsideAreAccepted_data();
    void namesWithDotsInsideAreAccepted();

private:
    QString readLog(const QString& name) const;
    std::unique_ptr<QTemporaryDir> hostFolder;
    std::unique_ptr<TGlobal_Library> library;
};

// A new folder for each run means that LogPDV does not exist yet and no entry from another test is
// in the way. The set time gives the 240305 in the file names and the 05/03/2024 14:07:09 in the
// entries.
void TestSaveLog::init() {
    hostFolder = std::make_unique<QTemporaryDir>();
    PlatformPaths::overrideHostExecutableFolder(hostFolder->path());
    library = std::make_unique<TGlobal_Library>();
    setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
}

void TestSaveLog::cleanup() {
    library.reset();
    PlatformPaths::overrideHostExecutableFolder({});
    DateTimeValue::setClock(nullptr);
}

// Gives "<missing>" when the file cannot be opened, which keeps that case apart from an empty log.
// The bytes are decoded from the system code page, in which SaveLog writes them.
QString TestSaveLog::readLog(const QString& name) const {
    QFile file(hostFolder->filePath(QStringLiteral("LogPDV/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("<missing>");
    }
    return r208::SystemCodePage::decode(file.readAll());
}

// An empty name becomes "Notificacoes_", underscore included; a given name is followed directly by
// the date as yyMMdd.
void TestSaveLog::fileNameCarriesTheDate_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("file");
    QTest::newRow("empty name") << ""
                                << "Notificacoes_240305.txt";
    QTest::newRow("own name, no separator") << "Integracao"
                                            << "Integracao240305.txt";
}

void TestSaveLog::fileNameCarriesTheDate() {
    QFETCH(QString, nome);
    QFETCH(QString, file);
    QVERIFY(!QDir(hostFolder->filePath(QStringLiteral("LogPDV"))).exists());
    library->SaveLog(QStringLiteral("olá"), nome);
    QCOMPARE(readLog(file), QStringLiteral("05/03/2024 14:07:09 - olá\r\n"));
}

// A message that contains INICIO or FIM in capitals is written without a time stamp. FIM also adds
// an empty line after the entry, unless INICIO is there too.
void TestSaveLog::messageRules_data() {
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("written");
    QTest::newRow("INICIO among other words") << "Processo INICIO geral"
                                              << "Processo INICIO geral\r\n";
    QTest::newRow("FIM adds an empty line") << "Processo FIM"
                                            << "Processo FIM\r\n\r\n";
    QTest::newRow("lower case gets a time stamp") << "inicio e fim"
                                                  << "05/03/2024 14:07:09 - inicio e fim\r\n";
    QTest::newRow("INICIO and FIM: once, no empty line") << "INICIO FIM"
                                                         << "INICIO FIM\r\n";
    QTest::newRow("plain message") << "Exportação concluída"
                                   << "05/03/2024 14:07:09 - Exportação concluída\r\n";
}

void TestSaveLog::messageRules() {
    QFETCH(QString, msg);
    QFETCH(QString, written);
    library->SaveLog(msg, QString());
    QCOMPARE(readLog(QStringLiteral("Notificacoes_240305.txt")), written);
    QFile raw(hostFolder->filePath(QStringLiteral("LogPDV/Notificacoes_240305.txt")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.readAll(), r208::SystemCodePage::encode(written)); // 8-bit code page, CR LF
}

void TestSaveLog::appendsThenStartsANewFileAfterMidnight() {
    library->SaveLog(QStringLiteral("um"), QStringLiteral("X"));
    setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    library->SaveLog(QStringLiteral("dois"), QStringLiteral("X"));
    // Midnight itself belongs to the new day: the entry one second earlier still goes to the file
    // of the 5th, this one to that of the 6th.
    setNow(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0)));
    library->SaveLog(QStringLiteral("três"), QStringLiteral("X"));
    QCOMPARE(readLog(QStringLiteral("X240305.txt")),
             QStringLiteral("05/03/2024 14:07:09 - um\r\n05/03/2024 23:59:59 - dois\r\n"));
    QCOMPARE(readLog(QStringLiteral("X240306.txt")), QStringLiteral("06/03/2024 00:00:00 - três\r\n"));
}

void TestSaveLog::unwritableFolderIsSkippedSilently() {
    // A plain file where the folder should be: the folder can be neither found nor created.
    QFile blocker(hostFolder->filePath(QStringLiteral("LogPDV")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    library->SaveLog(QStringLiteral("nada"), QString());
    // The file in the way must still be there, neither replaced nor removed. An exception from
    // SaveLog would fail the test as well.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestSaveLog::existingUnreadableLogIsNeverStartedAnew() {
    library->SaveLog(QStringLiteral("antes"), QString());
    const QString path = hostFolder->filePath(QStringLiteral("LogPDV/Notificacoes_240305.txt"));
    // The log can now be written but not read. SaveLog must still append; if it took a log it
    // cannot read for a missing one and began a new file, the first entry would be lost.
    QFile::setPermissions(path, QFile::WriteOwner);
    library->SaveLog(QStringLiteral("depois"), QString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(readLog(QStringLiteral("Notificacoes_240305.txt")),
             QStringLiteral("05/03/2024 14:07:09 - antes\r\n05/03/2024 14:07:09 - depois\r\n"));
}

// The clock starts at 23:59:59 and moves on at every reading, so a second reading would already be
// 00:00:00 on the 6th. If the file name and the time stamp were read separately, they would name
// different days.
void TestSaveLog::entryAndFileShareOneClockReading() {
    setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    DateTimeValue::setClock(&steppingClock);
    library->SaveLog(QStringLiteral("meia-noite"), QStringLiteral("X"));
    QCOMPARE(readLog(QStringLiteral("X240305.txt")), QStringLiteral("05/03/2024 23:59:59 - meia-noite\r\n"));
    QCOMPARE(readLog(QStringLiteral("X240306.txt")), QStringLiteral("<missing>"));
}

// The backslash and the drive letter are refused on every system, although they form a path only
// on Windows. Names of dots alone are refused even without a separator.
void TestSaveLog::namesWithAPathAreRefused_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("parent folder") << "../fora";
    QTest::newRow("dots alone") << "..";
    QTest::newRow("one dot alone") << ".";
    QTest::newRow("slash") << "sub/nome";
    QTest::newRow("backslash") << "sub\\nome";
    QTest::newRow("absolute") << "/tmp/nome";
    QTest::newRow("drive") << "C:nome";
}

void TestSaveLog::namesWithAPathAreRefused() {
    QFETCH(QString, nome);
    QTemporaryDir outside;
    // The host folder lies one level inside the temporary one, so a file that climbed out of
    // LogPDV by "../" is still found by the search below.
    PlatformPaths::overrideHostExecutableFolder(outside.filePath(QStringLiteral("host")));
    QVERIFY(QDir().mkpath(outside.filePath(QStringLiteral("host"))));
    try {
        library->SaveLog(QStringLiteral("tentativa"), nome);
        QFAIL("a name with a path was accepted");
    } catch (const r208::Error& error) {
        QVERIFY2(error.message().contains(nome), qPrintable(error.message()));
    }
    // Looks for files only, hidden ones included, so an empty LogPDV folder would not count as
    // something written.
    QDirIterator written(outside.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!written.hasNext(), qPrintable(written.hasNext() ? written.next() : QString()));
}

// Dots are refused only when they make up the whole name. Inside a name or in front of it they are
// ordinary characters.
void TestSaveLog::namesWithDotsInsideAreAccepted_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("two dots inside") << "a..b";
    QTest::newRow("version") << "v1.2_";
    QTest::newRow("leading dots") << "..oculto_";
}

void TestSaveLog::namesWithDotsInsideAreAccepted() {
    QFETCH(QString, nome);
    setNow(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)));
    library->SaveLog(QStringLiteral("entrada"), nome);
    QCOMPARE(readLog(nome + QStringLiteral("240305.txt")),
             QStringLiteral("05/03/2024 08:00:00 - entrada\r\n"));
}

QTEST_GUILESS_MAIN(TestSaveLog)
#include "tst_savelog.moc"
