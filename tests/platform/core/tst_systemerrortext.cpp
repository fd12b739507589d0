// Portuguese texts of the system errors that file output meets, including the short write
// of a disk that fills up, after which Qt itself has no text.
#include "platform/core/SystemErrorText.h"

#include "reliability/FileSizeLimit.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using r208::SystemErrorText;

class TestSystemErrorText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileErrorsArePortuguese_data();
    void fileErrorsArePortuguese();
    void otherErrorsKeepTheSystemText();
    void shortWriteOfASaveFileSaysTheDiskIsFull_data();
    void shortWriteOfASaveFileSaysTheDiskIsFull();
};

void TestSystemErrorText::fileErrorsArePortuguese_data() {
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("word");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("espaço livre no disco");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("cota");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("tamanho máximo");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("Permissão negada");
    QTest::newRow("EPERM") << EPERM << QStringLiteral("não permitida");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("leitura");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("não existe");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("não é uma pasta");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("é uma pasta");
    QTest::newRow("EEXIST") << EEXIST << QStringLiteral("já existe");
    QTest::newRow("EIO") << EIO << QStringLiteral("entrada e saída");
    QTest::newRow("EMFILE") << EMFILE << QStringLiteral("neste processo");
    QTest::newRow("ENFILE") << ENFILE << QStringLiteral("no sistema");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("longo demais");
    QTest::newRow("EXDEV") << EXDEV << QStringLiteral("outro sistema de arquivos");
    QTest::newRow("EBUSY") << EBUSY << QStringLiteral("em uso");
    QTest::newRow("ETXTBSY") << ETXTBSY << QStringLiteral("programa em execução");
}

void TestSystemErrorText::fileErrorsArePortuguese() {
    QFETCH(int, errorNumber);
    QFETCH(QString, word);
    const QString text = SystemErrorText::of(errorNumber);
    QVERIFY2(text.contains(word), qPrintable(text));
    QVERIFY(text != qt_error_string(errorNumber));
}

void TestSystemErrorText::otherErrorsKeepTheSystemText() {
    QCOMPARE(SystemErrorText::of(EDOM), qt_error_string(EDOM));
    QVERIFY(!SystemErrorText::of(EDOM).isEmpty());
    QCOMPARE(SystemErrorText::of(0), QString());
}

void TestSystemErrorText::shortWriteOfASaveFileSaysTheDiskIsFull_data() {
    QTest::addColumn<bool>("buffered");
    QTest::newRow("buffered, fails in the flush") << true;
    QTest::newRow("unbuffered, fails in the write") << false;
}

void TestSystemErrorText::shortWriteOfASaveFileSaysTheDiskIsFull() {
    QFETCH(bool, buffered);
    QTemporaryDir folder;
    QSaveFile file(folder.filePath(QStringLiteral("cheio.csv")));
    QVERIFY(file.open(buffered ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray bytes(4000, 'x');
    int cause = 0;
    {
        // Room for part of the bytes: the write stops half-way, as on a disk that fills up.
        FileSizeLimit fullDisk(1000);
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        cause = errno;
        QVERIFY(!written);
    }
    QVERIFY(SystemErrorText::isOutOfSpace(cause));
    const QString text = SystemErrorText::ofFile(file, cause);
    QVERIFY2(text.contains(QStringLiteral("espaço")), qPrintable(text));
    file.cancelWriting();
}

QTEST_GUILESS_MAIN(TestSystemErrorText)
#include "tst_systemerrortext.moc"
