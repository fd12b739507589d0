// Drives the built module library through its C face, as a host does.
#include "erp/ErpDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

using DBSyncXEFn = int (*)(void*, void*, const char*);
using SetEmpresaFn = int (*)(double);
using ExReportFn = int (*)(void*, unsigned char);
using LibExitFn = int (*)();
using LastErrorFn = const char* (*)();
using LookUpFn = int (*)(const char**);

const QString rolePassword = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
const QString userPassword = QStringLiteral("senha-do-joao");

} // namespace

class TestExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onlyTheExportsAreVisible();
    void readmeDocumentsEveryExport();
    void callsBeforeConnectingFailCleanly();
    void wrongPasswordsFailWithClearTextsAndTheModuleRecovers();
    void companyAndReconnect();
    void productionLinesLookUpReportsAMissingSchema();
    void aShortWrongPasswordLeavesTheErrorCodeWhole();
    void libExitTwiceAndCallsAfterIt();

private:
    QString block(const QString& password) const;
    QStringList exportedFunctions() const;
    QString lastError() const { return QString::fromUtf8(LastError()); }

    QTemporaryDir folder;
    QLibrary library;
    DBSyncXEFn DBSyncXE = nullptr;
    SetEmpresaFn SetEmpresa = nullptr;
    ExReportFn Ex_F_RSustentabilidade = nullptr;
    LibExitFn LibExit = nullptr;
    LastErrorFn LastError = nullptr;
};

QString TestExports::block(const QString& password) const {
    return QStringLiteral("SERVER NAME=embedded:%1\r\nUSER NAME=joao\r\nPASSWORD=%2\r\nDEFAULT COMPANY=7\r\n")
        .arg(folder.path(), password);
}

void TestExports::initTestCase() {
    r208::erp::ErpDatabase database = r208::erp::ErpDatabase::create(folder.path(), rolePassword);
    database.setUserPassword(QStringLiteral("joao"), userPassword);
    qputenv("TALIX_ROLE_PASSWORD", rolePassword.toUtf8());

    library.setFileName(qEnvironmentVariable("R208_BINARY_DIR") +
                        QStringLiteral("/lib/libV82220_UD16358.so"));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    DBSyncXE = reinterpret_cast<DBSyncXEFn>(library.resolve("DBSyncXE"));
    SetEmpresa = reinterpret_cast<SetEmpresaFn>(library.resolve("SetEmpresa"));
    Ex_F_RSustentabilidade = reinterpret_cast<ExReportFn>(library.resolve("Ex_F_RSustentabilidade"));
    LibExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    LastError = reinterpret_cast<LastErrorFn>(library.resolve("R208_LastError"));
    QVERIFY(DBSyncXE && SetEmpresa && Ex_F_RSustentabilidade && LibExit && LastError);
}

QStringList TestExports::exportedFunctions() const {
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), library.fileName()});
    if (!nm.waitForFinished()) {
        return {};
    }
    QStringList functions;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] == QLatin1String("T")) {
            functions << parts[2];
        }
    }
    functions.sort();
    return functions;
}

void TestExports::onlyTheExportsAreVisible() {
    const QStringList functions = exportedFunctions();
    QCOMPARE(functions, (QStringList{"DBSyncXE", "Ex_F_RSustentabilidade", "LibExit", "R208_LastError",
                                     "R208_PesquisaLinhas", "R208_PesquisaProdutores", "SetEmpresa"}));
}

void TestExports::readmeDocumentsEveryExport() {
    QFile readme(qEnvironmentVariable("R208_SOURCE_DIR") + QStringLiteral("/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## The module's C face"));
    QVERIFY(start >= 0);
    const QString section = text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    int rows = 0;
    for (const QString& line : section.split(QLatin1Char('\n'))) {
        rows += line.startsWith(QStringLiteral("| `")) ? 1 : 0;
    }
    const QStringList functions = exportedFunctions();
    QCOMPARE(rows, functions.size());
    for (const QString& function : functions) {
        QVERIFY2(section.contains(QStringLiteral("| `%1` |").arg(function)), qPrintable(function));
    }
}

void TestExports::callsBeforeConnectingFailCleanly() {
    QVERIFY(SetEmpresa(3) != 0);
    // In the user's language.
    QCOMPARE(lastError(),
             QStringLiteral("SetEmpresa precisa de uma conexão com o banco de dados: chame DBSyncXE antes."));
    QVERIFY(Ex_F_RSustentabilidade(nullptr, 1) != 0);
    QCOMPARE(
        lastError(),
        QStringLiteral(
            "Ex_F_RSustentabilidade precisa de uma conexão com o banco de dados: chame DBSyncXE antes."));
    const auto PesquisaProdutores = reinterpret_cast<LookUpFn>(library.resolve("R208_PesquisaProdutores"));
    QVERIFY(PesquisaProdutores);
    const char* value = "unchanged";
    QVERIFY(PesquisaProdutores(&value) != 0);
    QVERIFY(value == nullptr);
    QCOMPARE(
        lastError(),
        QStringLiteral("R208_PesquisaProdutores precisa de uma conexão com o banco de dados: chame DBSyncXE "
                       "antes."));
    const auto PesquisaLinhas = reinterpret_cast<LookUpFn>(library.resolve("R208_PesquisaLinhas"));
    QVERIFY(PesquisaLinhas);
    value = "unchanged";
    QVERIFY(PesquisaLinhas(&value) != 0);
    QVERIFY(value == nullptr);
}

void TestExports::wrongPasswordsFailWithClearTextsAndTheModuleRecovers() {
    const QByteArray wrongUser = block(QStringLiteral("errada")).toLatin1();
    QCOMPARE(DBSyncXE(nullptr, nullptr, wrongUser.constData()), 1);
    QVERIFY2(lastError().contains(QStringLiteral("ORA-01017")), qPrintable(lastError()));
    QVERIFY(!lastError().contains(QStringLiteral("errada")));

    qputenv("TALIX_ROLE_PASSWORD", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
    const QByteArray good = block(userPassword).toLatin1();
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 1);
    QVERIFY2(lastError().contains(QStringLiteral("ORA-01979")), qPrintable(lastError()));
    QVERIFY(!lastError().contains(QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ")));
    QVERIFY(!lastError().contains(userPassword));

    qunsetenv("TALIX_ROLE_PASSWORD");
    QVERIFY(DBSyncXE(nullptr, nullptr, good.constData()) != 0);
    QVERIFY2(lastError().startsWith(
                 QStringLiteral("A senha do papel do banco de dados não está definida: defina a "
                                "variável de ambiente TALIX_ROLE_PASSWORD")),
             qPrintable(lastError()));

    qputenv("TALIX_ROLE_PASSWORD", rolePassword.toUtf8());
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 0);
    QCOMPARE(lastError(), QString());
}

void TestExports::companyAndReconnect() {
    const QByteArray good = block(userPassword).toLatin1();
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 0);
    QCOMPARE(SetEmpresa(12), 0);
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 0);
    QCOMPARE(SetEmpresa(1), 0);
    QCOMPARE(SetEmpresa(std::numeric_limits<double>::quiet_NaN()), 3);
    QCOMPARE(lastError(), QStringLiteral("O código de empresa nan não é um número."));
    QCOMPARE(SetEmpresa(std::numeric_limits<double>::infinity()), 3);
    QCOMPARE(SetEmpresa(1), 0);
    QCOMPARE(lastError(), QString());
}

void TestExports::productionLinesLookUpReportsAMissingSchema() {
    const auto PesquisaLinhas = reinterpret_cast<LookUpFn>(library.resolve("R208_PesquisaLinhas"));
    QVERIFY(PesquisaLinhas);
    const QByteArray good = block(userPassword).toLatin1();
    QDir database(folder.path());
    for (const QString& file : database.entryList({QStringLiteral("TALIX_PCP.sqlite*")}, QDir::Files)) {
        QVERIFY(database.rename(file, file + QStringLiteral(".fora")));
    }
    const int connected = DBSyncXE(nullptr, nullptr, good.constData());
    const char* value = "unchanged";
    const int status = connected == 0 ? PesquisaLinhas(&value) : -1;
    const QString text = lastError();
    for (const QString& file : database.entryList({QStringLiteral("TALIX_PCP.sqlite*.fora")}, QDir::Files)) {
        QFile::remove(database.filePath(file.chopped(5)));
        QVERIFY(database.rename(file, file.chopped(5)));
    }
    QCOMPARE(connected, 0);
    // A database failure, with its text: not the 0 and null value of a user's Cancel.
    QCOMPARE(status, 1);
    QVERIFY(value == nullptr);
    QVERIFY2(text.contains(QStringLiteral("ORA-")), qPrintable(text));
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 0);
}

void TestExports::aShortWrongPasswordLeavesTheErrorCodeWhole() {
    // The password "1" is no echo inside "ORA-01017": the code stays whole.
    const QByteArray wrong = block(QStringLiteral("1")).toLatin1();
    QCOMPARE(DBSyncXE(nullptr, nullptr, wrong.constData()), 1);
    QVERIFY2(lastError().contains(QStringLiteral("ORA-01017")), qPrintable(lastError()));
    const QByteArray good = block(userPassword).toLatin1();
    QCOMPARE(DBSyncXE(nullptr, nullptr, good.constData()), 0);
}

void TestExports::libExitTwiceAndCallsAfterIt() {
    QCOMPARE(LibExit(), 0);
    QCOMPARE(LibExit(), 0);
    const QByteArray good = block(userPassword).toLatin1();
    QVERIFY(DBSyncXE(nullptr, nullptr, good.constData()) != 0);
    QVERIFY2(lastError().contains(QStringLiteral("LibExit")), qPrintable(lastError()));
    QVERIFY(SetEmpresa(1) != 0);
    // The look-ups too: one clear message, no dialog, nothing handed back.
    for (const char* name : {"R208_PesquisaProdutores", "R208_PesquisaLinhas"}) {
        const auto lookUp = reinterpret_cast<LookUpFn>(library.resolve(name));
        const char* value = "unchanged";
        QVERIFY(lookUp(&value) != 0);
        QVERIFY(value == nullptr);
        QVERIFY2(lastError().contains(QLatin1String(name)) && lastError().contains(QStringLiteral("LibExit")),
                 qPrintable(lastError()));
    }
}

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
