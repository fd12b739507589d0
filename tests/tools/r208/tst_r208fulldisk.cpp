// r208 on a disk that fills up half-way through each output: the run fails with status 1,
// says which file and that the disk is full, leaves the old file as it was and no temporary
// file behind. The disk is a small tmpfs mounted in a mount namespace of the test's own (it
// needs the right to mount; without it the test is skipped), filled up to leave the room
// asked for. A file size limit cannot stand in for it here: the embedded database's shared
// memory file alone is larger than the outputs.
#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString err;
};

const QString rolePassword = QStringLiteral("FULLDISK0ROLE0PASSWORD0TESTS1");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestR208FullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fullDiskFailsTheRunAndKeepsTheOldFile_data();
    void fullDiskFailsTheRunAndKeepsTheOldFile();

private:
    Outcome run(const QStringList& arguments) const;
    // Fills the disk up to leave room bytes (rounded up to whole pages) free.
    void leaveRoom(qint64 room) const;

    QTemporaryDir files_;
    QString disk_;
    QString connection_;
};

void TestR208FullDisk::initTestCase() {
    QVERIFY(files_.isValid());
    disk_ = files_.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk_));
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0, "size=8m") != 0) {
        QSKIP("mounting a private tmpfs needs the right to mount (CAP_SYS_ADMIN)");
    }
    const QString folder = files_.filePath(QStringLiteral("demo"));
    auto demo = r208::erp::ErpDatabase::create(folder, rolePassword);
    r208::erpdb::DemoDataGenerator::Options options;
    options.carcasses = 20000;
    options.from = QDate(2026, 1, 1);
    options.to = QDate(2026, 12, 31);
    r208::erpdb::DemoDataGenerator(options).seed(demo);
    demo.setUserPassword(QStringLiteral("DEMO"), QStringLiteral("demo password"));
    demo.grant(QStringLiteral("DEMO"), {1, 2, 3});
    connection_ = files_.filePath(QStringLiteral("connection.txt"));
    QFile block(connection_);
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.write(QStringLiteral("SERVER NAME=embedded:%1\nUSER NAME=demo\nPASSWORD=demo password\n"
                               "DEFAULT COMPANY=1\n")
                    .arg(folder)
                    .toUtf8());
}

Outcome TestR208FullDisk::run(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALIX_ROLE_PASSWORD"), rolePassword);
    process.setProcessEnvironment(environment);
    QStringList all{QStringLiteral("--connection"), connection_,
                    QStringLiteral("--company"),    QStringLiteral("0"),
                    QStringLiteral("--from"),       QStringLiteral("01/01/2026"),
                    QStringLiteral("--to"),         QStringLiteral("31/12/2026")};
    process.start(qEnvironmentVariable("R208_BINARY_DIR") + QStringLiteral("/tools/r208/r208"),
                  all + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

void TestR208FullDisk::leaveRoom(qint64 room) const {
    const QByteArray filler = QFile::encodeName(QDir(disk_).filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray block(4096, 'f');
    qint64 size = 0;
    while (::write(fd, block.constData(), block.size()) == block.size()) {
        size += block.size();
    }
    const qint64 page = 4096;
    QCOMPARE(::ftruncate(fd, std::max<qint64>(0, size - (room + page - 1) / page * page)), 0);
    ::close(fd);
}

void TestR208FullDisk::fullDiskFailsTheRunAndKeepsTheOldFile_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("statusWhenWhole");
    QTest::newRow("csv") << "--csv"
                         << "Relatório.csv" << 0;
    QTest::newRow("check") << "--check"
                           << "Verificação.csv" << 3;
    QTest::newRow("pdf") << "--pdf"
                         << "Relatório.pdf" << 0;
    QTest::newRow("archive") << "--archive"
                             << "Relatório.raf" << 0;
    QTest::newRow("workbook") << "--xlsx"
                              << "Relatório.xlsx" << 0;
}

void TestR208FullDisk::fullDiskFailsTheRunAndKeepsTheOldFile() {
    QFETCH(QString, option);
    QFETCH(QString, fileName);
    QFETCH(int, statusWhenWhole);
    const QDir folder(disk_);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY(QFile::remove(folder.filePath(name)));
    }
    const QString target = folder.filePath(fileName);

    // Written whole first, to learn its size; then again with room for part of it.
    const Outcome whole = run({option, target});
    QCOMPARE(whole.exitCode, statusWhenWhole);
    const QByteArray wholeBytes = contents(target);
    QVERIFY(wholeBytes.size() > 100);
    const QByteArray old("relatório anterior\n");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(old);
    }
    for (const qint64 room : {qint64(wholeBytes.size() / 2), qint64(wholeBytes.size() - 4096), qint64(0)}) {
        leaveRoom(room);
        const Outcome full = run({option, target});
        QVERIFY2(full.exitCode == 1, qPrintable(QStringLiteral("status %1 with room for %2 of %3 bytes: %4")
                                                    .arg(full.exitCode)
                                                    .arg(room)
                                                    .arg(wholeBytes.size())
                                                    .arg(full.err)));
        QVERIFY2(full.err.contains(target), qPrintable(full.err));
        QVERIFY2(full.err.contains(QStringLiteral("espaço")), qPrintable(full.err));
        QCOMPARE(contents(target), old);
        QStringList left =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QStringList expected{fileName, QStringLiteral("filler")};
        expected.sort();
        QCOMPARE(left, expected);
    }
}

QTEST_GUILESS_MAIN(TestR208FullDisk)
#include "tst_r208fulldisk.moc"
