// The exports' logic in-process: the block parser, the session a connect sets up, and
// the company it makes current.
#include "erp/ErpDatabase.h"
#include "host/ModuleEntryPoints.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "session/ConnectionTextBlock.h"
#include "session/SharedDatabaseRoutines.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using r208::host::ModuleEntryPoints;
using r208::session::ConnectionTextBlock;
using r208::session::Global_Library;
using r208::session::SharedDatabaseRoutines;

namespace {
const QString rolePassword = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
}

class TestEntryPoints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blockParser_data();
    void blockParser();
    void nullAndHugeBlocks();
    void defaultCompany_data();
    void defaultCompany();
    void reconnectRestoresTheDefaultCompany();
    void nonFiniteCompanyIsRefused_data();
    void nonFiniteCompanyIsRefused();
    void companyOutsideTheCodesIsRefused_data();
    void companyOutsideTheCodesIsRefused();
    void parametersWrittenToTheConnection();
    void serverTimeIsRead();

private:
    QByteArray block(const QString& company) const;
    QTemporaryDir folder;
};

QByteArray TestEntryPoints::block(const QString& company) const {
    QString text =
        QStringLiteral("server name=embedded:%1\nUser Name=maria\nPassword=pw da maria\n").arg(folder.path());
    if (!company.isNull()) {
        text += QStringLiteral("DEFAULT COMPANY=") + company + QStringLiteral("\n");
    }
    return text.toLatin1();
}

void TestEntryPoints::initTestCase() {
    r208::erp::ErpDatabase database = r208::erp::ErpDatabase::create(folder.path(), rolePassword);
    database.setUserPassword(QStringLiteral("maria"), QStringLiteral("pw da maria"));
    qputenv("TALIX_ROLE_PASSWORD", rolePassword.toUtf8());
}

void TestEntryPoints::blockParser_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("lower-case key") << QByteArray("server name=ORCL\n") << "SERVER NAME"
                                    << "ORCL";
    QTest::newRow("first occurrence wins")
        << QByteArray("SERVER NAME=A\r\nSERVER NAME=B\r\n") << "SERVER NAME"
        << "A";
    QTest::newRow("missing key reads empty") << QByteArray("USER NAME=x\n") << "PASSWORD"
                                             << "";
    QTest::newRow("CR line ends") << QByteArray("A=1\rB=2\rC=3") << "B"
                                  << "2";
    QTest::newRow("LF line ends") << QByteArray("A=1\nB=2\n") << "B"
                                  << "2";
    QTest::newRow("CR LF line ends") << QByteArray("A=1\r\nB=2\r\n") << "B"
                                     << "2";
    QTest::newRow("value with = and blanks") << QByteArray("PASSWORD= a=b c \n") << "PASSWORD"
                                             << " a=b c ";
    QTest::newRow("name keeps its blanks") << QByteArray(" USER NAME=x\n") << "USER NAME"
                                           << "";
    QTest::newRow("lines without = ignored") << QByteArray("junk\nUSER NAME=y\n") << "USER NAME"
                                             << "y";
    QTest::newRow("8-bit code page") << QByteArray("USER NAME=jo\xe3o \x80\n") << "USER NAME"
                                     << QStringLiteral("jo\u00e3o \u20ac");
    QTest::newRow("empty text") << QByteArray("") << "SERVER NAME"
                                << "";
}

void TestEntryPoints::blockParser() {
    QFETCH(QByteArray, block);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ConnectionTextBlock::parse(block.constData()).value(key), value);
}

void TestEntryPoints::nullAndHugeBlocks() {
    QCOMPARE(
        ConnectionTextBlock::parse(static_cast<const char*>(nullptr)).value(QStringLiteral("SERVER NAME")),
        QString());
    QByteArray huge = "SERVER NAME=first\n";
    huge += QByteArray(1024 * 1024, 'x');
    huge += "\nUSER NAME=last\n";
    const ConnectionTextBlock parsed = ConnectionTextBlock::parse(huge.constData());
    QCOMPARE(parsed.value(QStringLiteral("server name")), QStringLiteral("first"));
    QCOMPARE(parsed.value(QStringLiteral("user name")), QStringLiteral("last"));
}

void TestEntryPoints::defaultCompany_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("current");
    QTest::newRow("7") << "7" << 7;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("none") << QString() << 0;
    QTest::newRow("empty removes the entry") << "" << 0;
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("NaN") << "NaN" << 0;
    QTest::newRow("inf") << "inf" << 0;
    QTest::newRow("-Infinity") << "-Infinity" << 0;
    QTest::newRow("+INF") << "+INF" << 0;
    QTest::newRow("out of range") << "1e999" << 0;
    QTest::newRow("beyond 32 bits") << "4294967297" << 0;
    QTest::newRow("largest code") << "2147483647" << 2147483647;
}

void TestEntryPoints::defaultCompany() {
    QFETCH(QString, company);
    QFETCH(int, current);
    ModuleEntryPoints::DBSyncXE(block(company).constData());
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), current);
    QCOMPARE(Global_Library->DBXConnection.params().contains(QStringLiteral("DEFAULT COMPANY")),
             !company.isEmpty());
}

void TestEntryPoints::reconnectRestoresTheDefaultCompany() {
    ModuleEntryPoints::DBSyncXE(block(QStringLiteral("7")).constData());
    ModuleEntryPoints::SetEmpresa(12);
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), 12);
    QCOMPARE(Global_Library->DBXConnection.params().value(QStringLiteral("DEFAULT COMPANY")),
             QStringLiteral("7"));
    Global_Library->DBXConnection.reconnect();
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), 7);
}

void TestEntryPoints::nonFiniteCompanyIsRefused_data() {
    QTest::addColumn<double>("company");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
}

void TestEntryPoints::nonFiniteCompanyIsRefused() {
    QFETCH(double, company);
    ModuleEntryPoints::DBSyncXE(block(QStringLiteral("7")).constData());
    QVERIFY_THROWS_EXCEPTION(r208::Error, ModuleEntryPoints::SetEmpresa(company));
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), 7);
}

void TestEntryPoints::companyOutsideTheCodesIsRefused_data() {
    QTest::addColumn<double>("company");
    QTest::newRow("2^32 + 1, company 1 in 32 bits") << 4294967297.0;
    QTest::newRow("2^31") << 2147483648.0;
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("-1e300") << -1e300;
    QTest::newRow("below -2^31") << -2147483649.0;
}

void TestEntryPoints::companyOutsideTheCodesIsRefused() {
    QFETCH(double, company);
    ModuleEntryPoints::DBSyncXE(block(QStringLiteral("7")).constData());
    try {
        ModuleEntryPoints::SetEmpresa(company);
        QFAIL("an out-of-range company code was taken");
    } catch (const r208::Error& error) {
        QVERIFY2(error.message().contains(QStringLiteral("fora do intervalo")), qPrintable(error.message()));
    }
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), 7);
    // The codes at the ends of the range are taken.
    ModuleEntryPoints::SetEmpresa(2147483647.0);
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), 2147483647);
    ModuleEntryPoints::SetEmpresa(-2147483648.0);
    QCOMPARE(SharedDatabaseRoutines::currentCompany(), -2147483647 - 1);
}

void TestEntryPoints::parametersWrittenToTheConnection() {
    ModuleEntryPoints::DBSyncXE(block(QStringLiteral("3")).constData());
    const auto& params = Global_Library->DBXConnection.params();
    QCOMPARE(params.value(QStringLiteral("Database")), QStringLiteral("embedded:") + folder.path());
    QCOMPARE(params.value(QStringLiteral("User_Name")), QStringLiteral("maria"));
    QCOMPARE(params.value(QStringLiteral("Password")), QStringLiteral("pw da maria"));
    QCOMPARE(params.value(QStringLiteral("DriverID")), QStringLiteral("Ora"));
    QVERIFY(!Global_Library->SQLconectionThreads.connected());
}

void TestEntryPoints::serverTimeIsRead() {
    ModuleEntryPoints::DBSyncXE(block(QStringLiteral("3")).constData());
    const double server = SharedDatabaseRoutines::serverTime();
    const double local = r208::DateTimeValue::fromDateTime(QDateTime::currentDateTime());
    QVERIFY2(std::abs(server - local) < 1.0 / 24 / 60, "SYSDATE is the local clock, no time-zone shift");
}

QTEST_MAIN(TestEntryPoints)
#include "tst_entrypoints.moc"
