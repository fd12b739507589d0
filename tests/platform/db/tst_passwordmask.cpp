// A password is taken out of a message where the message echoes it, and nowhere else.
#include "platform/db/PasswordMask.h"

#include <QTest>

using r208::db::PasswordMask;

// Runs a table of database messages through PasswordMask::apply and compares each result with the
// expected text. Qt Test calls the _data slot first, then the slot of the same name once per row,
// so a failure is reported under its row's name. Rows whose expected text equals the message guard
// against masking too much; the others fix what has to be replaced.
class TestPasswordMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masksOnlyWhereEchoed_data();
    void masksOnlyWhereEchoed();
};

void TestPasswordMask::masksOnlyWhereEchoed_data() {
    // Each row streams its values in this column order, and QFETCH looks them up by these names
    // and this type.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("masked");
    // Expected texts are built from the class's own constant, so changing the replacement text
    // doesn't break the rows.
    const QString stars = PasswordMask::masked;
    QTest::newRow("digit inside a code") << "1"
                                         << "ORA-01017: invalid username/password; logon denied"
                                         << "ORA-01017: invalid username/password; logon denied";
    // Matching a complete run of digits isn't enough: 01017 stands between "-" and ":" here and
    // still has to stay, as part of the error code.
    QTest::newRow("the whole code") << "01017"
                                    << "ORA-01017: invalid username/password"
                                    << "ORA-01017: invalid username/password";
    QTest::newRow("inside a word") << "senha"
                                   << "Verifique as senhas: senhaErrada"
                                   << "Verifique as senhas: senhaErrada";
    // The 1 of 1.5 has a space before it and a dot after it, yet it stays.
    QTest::newRow("inside a number") << "1"
                                     << "linha 1.5 de 10"
                                     << "linha 1.5 de 10";
    QTest::newRow("inside an identifier") << "USER"
                                          << "TALIX_USER não concedido"
                                          << "TALIX_USER não concedido";
    QTest::newRow("connect string") << "tiger"
                                    << "ORA-12154 ao conectar scott/tiger@//db:1521/ERP"
                                    << "ORA-12154 ao conectar scott/" + stars + "@//db:1521/ERP";
    QTest::newRow("PWD attribute") << "1"
                                   << "data source \"DRIVER={Oracle};DBQ=db;UID=u;PWD=1\": falhou"
                                   << "data source \"DRIVER={Oracle};DBQ=db;UID=u;PWD=" + stars +
                                          "\": falhou";
    // The semicolon inside the braces doesn't end the value, and the braces are replaced along
    // with it.
    QTest::newRow("PWD in braces") << "a;b"
                                   << "DSN=x;PWD={a;b};UID=u"
                                   << "DSN=x;PWD=" + stars + ";UID=u";
    // The value after Password is masked even though it is "outra", not the password passed in.
    QTest::newRow("password attribute, other value") << "tiger"
                                                     << "Password = outra;UID=u"
                                                     << "Password = " + stars + ";UID=u";
    QTest::newRow("identified by") << "ROLEPW"
                                   << "ORA-01979 near SET ROLE TALIX_USER IDENTIFIED BY ROLEPW"
                                   << "ORA-01979 near SET ROLE TALIX_USER IDENTIFIED BY " + stars;
    QTest::newRow("quoted") << "S3cr3t-Pw"
                            << "senha 'S3cr3t-Pw' recusada"
                            << "senha '" + stars + "' recusada";
    // Unlike the dot in 1.5, a final dot ends the word, so tiger is masked and the dot kept.
    QTest::newRow("end of sentence") << "tiger"
                                     << "a senha era tiger."
                                     << "a senha era " + stars + ".";
    QTest::newRow("every echo") << "x1"
                                << "x1 e x1, não x12" << stars + " e " + stars + ", não x12";
    // The password is literal text: as a pattern, a.b* could match just "a.b" and leave the
    // asterisk behind.
    QTest::newRow("regular expression characters") << "a.b*"
                                                   << "senha a.b* errada"
                                                   << "senha " + stars + " errada";
    // An empty string is found at every position, so an empty password must leave the message
    // unchanged.
    QTest::newRow("no password") << ""
                                 << "ORA-01017"
                                 << "ORA-01017";
}

void TestPasswordMask::masksOnlyWhereEchoed() {
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, masked);
    QCOMPARE(PasswordMask::apply(message, password), masked);
}

QTEST_GUILESS_MAIN(TestPasswordMask)
#include "tst_passwordmask.moc"
