/*
 * Creates a throwaway ERP database of SQLite files for a test and hands out ways to reach it. The
 * constructor makes the files, the user and the grants in that order, and adds the fixture rows
 * through the same administrative route that tests can use later. Connection parameters and
 * sessions are derived from the folder and the role password kept in the object, so both are
 * usable only while the object lives: its temporary folder goes with it.
 */
#include "support/ErpTestDatabase.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpSchema.h"
#include "erp/SqliteFile.h"
#include "erpdb/LogoPicture.h"
#include "session/SessionScope.h"

#include "platform/core/Error.h"

#include <QRandomGenerator>

namespace r208::erp {

using erpdb::LogoPicture;

namespace {

// Gives 29 characters: one letter, then 28 letters or digits. The system generator is used, so
// every object gets its own password without any seeding.
QString randomRolePassword() {
    // The letters must stay in front of the digits, because the first draw covers indexes 0 to 25
    // only. The closing null sits at index 36, which bounded(36) cannot reach.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The first character is a letter: the password stands unquoted in the SET ROLE statement.
    QString password(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(26)]));
    for (int i = 1; i < 29; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return password;
}

// Writes bytes as an SQLite blob literal: the two bytes 0A FF become X'0aff', and an empty array
// becomes X'', an empty blob rather than NULL.
QString hexLiteral(const QByteArray& bytes) {
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// The rows are described, with the report they give, in /work/briefs/erpdb-fixture.md.
QString fixtureRows() {
    // The same picture goes in twice, with the blob header for company 1 and bare for company 2,
    // so both stored forms are met with equal pixels.
    const QByteArray bitmap = LogoPicture::bitmap(qRgb(140, 20, 30));
    // Several keys lead nowhere on purpose of the lookups: purchase order 103 names agent 999, lot
    // 1010 destination 9, property 5 a CEP without a row, and CEP 74999000 a city without one.
    // Company 3 has no PARAMETROS row. People 1 and 3 share name and CPF, so lots 1001 and 1002
    // belong to the same producer under two ids. Lot 1006 falls in the last second of its day. A
    // new row must leave these gaps open.
    return QStringLiteral(R"sql(
INSERT INTO TALIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES
  (1, 'Frigorífico Alfa Ltda', %1),
  (2, 'Frigorífico Beta S.A.', %2),
  (3, 'Frigorífico Gama Ltda', %3),
  (4, 'Frigorífico Delta Ltda', NULL),
  (123, 'Frigorífico Cento e Vinte e Três Ltda', NULL);
INSERT INTO TALIX_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (1), (2), (4), (123);
INSERT INTO TALIX_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, TIPO_PROCESSO) VALUES
  (1, 1, 'ABATE BOVINOS', 1, 'M'),
  (2, 1, 'DESOSSA', 1, 'D'),
  (3, 1, 'ABATE ANTIGO', 0, 'M'),
  (4, 2, 'ABATE BOVINOS', 1, 'M'),
  (5, 3, 'ABATE BOVINOS', 1, 'M'),
  (6, 4, 'ABATE BOVINOS', 1, 'M'),
  (150, 123, 'ABATE ESPECIAL', 1, 'M');
INSERT INTO TALIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES
  (5103403, 'Cuiabá', 'MT'),
  (5208707, 'Goiânia', 'GO');
INSERT INTO TALIX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES
  ('78005000', 5103403),
  ('74000000', 5208707),
  ('74999000', 9999999);
INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES
  (1, 'João da Silva', '52998224725'),
  (2, 'Agropecuária Boa Vista Ltda', '11222333000181'),
  (3, 'João da Silva', '52998224725'),
  (4, 'Maria Souza', '1234567890'),
  (5, 'Pedro Sem Documento', NULL),
  (6, 'Ana Agente', '11144477735'),
  (7, 'Carlos Doze', '123456789012');
INSERT INTO TALIX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NUMERO_CAR, DESCRICAO, CEP) VALUES
  (1, 'MT-5103403-0A1B.2C3D.4E5F.6A7B.8C9D.0E1F.2A3B.4C5D', 'Fazenda Santa Rita', '78005000'),
  (2, 'GO-5208707-1111.2222.3333.4444.5555.6666.7777.8888', 'Fazenda Boa Vista', '74000000'),
  (3, 'MT-5103403-AAAA.BBBB.CCCC.DDDD.EEEE.FFFF.0000.1111', 'Sítio Sem CEP', NULL),
  (4, 'GO-5208707-9999.8888.7777.6666.5555.4444.3333.2222', 'Fazenda Cidade Desconhecida', '74999000'),
  (5, 'GO-5208707-ABCD.EF01.2345.6789.ABCD.EF01.2345.6789', 'Fazenda CEP Desconhecido', '99999999');
INSERT INTO TALIX_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO, DESCRICAO) VALUES
  (1, 'F', 'NOVILHA'),
  (2, 'F', 'VACA'),
  (3, 'F', 'novilha precoce'),
  (4, 'M', 'BOI INTEIRO'),
  (5, 'M', 'BOI CASTRADO'),
  (6, 'F', NULL),
  (7, 'I', 'INDEFINIDO'),
  (8, 'M', 'garrote inteiro');
INSERT INTO TALIX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES
  (1, 'ABATE NORMAL'),
  (2, 'EXPORTAÇÃO');
INSERT INTO TALIX_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL,
  ID_ENTIDADE_ACESSOR, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES
  (101, 1, 1, 6, 1, 1),
  (102, 3, 1, NULL, 1, 1),
  (103, 2, 2, 999, 2, 4),
  (104, 4, 3, NULL, 1, 2),
  (105, 5, 4, 6, 123, 150),
  (106, 7, 5, NULL, 2, 4),
  (107, 1, 1, NULL, 3, 5),
  (108, 1, 1, NULL, 4, 6),
  (109, 2, 2, NULL, 1, 1),
  (110, 2, 2, NULL, 1, 1),
  (111, 1, 1, NULL, 1, 1);
INSERT INTO TALIX_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA, ID_DESTINO_ABATE) VALUES
  (1001, 101, '2024-03-05 00:00:00', 1),
  (1002, 102, '2024-03-05 00:00:00', 1),
  (1003, 103, '2024-03-06 10:15:00', 2),
  (1004, 104, '2024-03-06 00:00:00', 1),
  (1005, 105, '2024-03-07 00:00:00', 1),
  (1006, 106, '2024-03-07 23:59:59', 1),
  (1007, 107, '2024-03-05 00:00:00', 1),
  (1008, 108, '2024-03-05 00:00:00', 1),
  (1009, 109, '2024-03-05 00:00:00', NULL),
  (1010, 110, '2024-03-05 00:00:00', 9),
  (1011, 111, '2024-04-01 00:00:00', 1);
INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO) VALUES
  (1, 1001, 1, 250.5), (2, 1001, 2, 310.25), (3, 1001, 3, 240), (4, 1001, 4, 330.125), (5, 1001, 5, 300),
  (6, 1001, 8, 280), (7, 1002, 1, 245), (8, 1002, 1, 251),
  (9, 1003, 6, 260), (10, 1003, 7, 200), (11, 1003, 2, 305),
  (12, 1004, 6, 270), (13, 1004, 7, 190),
  (14, 1005, 5, 299),
  (15, 1006, 4, 340),
  (16, 1007, 1, 250),
  (17, 1008, 2, 300),
  (18, 1009, 1, 250),
  (19, 1010, 1, 250),
  (20, 1011, 2, 300);
)sql")
        .arg(hexLiteral(LogoPicture::withBlobHeader(bitmap)), hexLiteral(bitmap),
             hexLiteral(LogoPicture::png(qRgb(20, 50, 130))));
}

} // namespace

// The temporary folder already exists when the body starts, since the member's own constructor
// makes it. An exception from here on still removes it, because finished members are destroyed.
ErpTestDatabase::ErpTestDatabase(bool withFixtureRows)
    : rolePassword_(randomRolePassword()) {
    if (!directory_.isValid())
        throw Error(
            QStringLiteral("No temporary folder for the test database: %1").arg(directory_.errorString()));
    folder_ = directory_.path();
    ErpDatabase database = ErpDatabase::create(folder_, rolePassword_);
    database.setUserPassword(QString::fromLatin1(user), QString::fromUtf8(password));
    QList<qint64> companies;
    // Copies the constexpr array of the header into the list type that grant() is called with, so
    // the header stays the one place that names the granted companies.
    for (qint64 company : grantedCompanies)
        companies << company;
    database.grant(QString::fromLatin1(user), companies);
    // Runs after create(), which has to supply the schema files that the inserts are attached to.
    if (withFixtureRows)
        executeAdministrative(fixtureRows());
    ErpDatabase::install();
}

QString ErpTestDatabase::databaseText() const {
    return session::ConnectionParameters::embeddedDatabase(folder_);
}

// Format 'f' with no decimals writes the company as a plain whole number: 123 gives "123". The
// default format would turn 1234567 into "1.23457e+06".
session::ConnectionParameters ErpTestDatabase::parameters(double company) const {
    session::ConnectionParameters result;
    result.database = databaseText();
    result.userName = QString::fromLatin1(user);
    result.password = QString::fromUtf8(password);
    result.defaultCompany = QString::number(company, 'f', 0);
    return result;
}

// The role password travels beside the parameters, not inside them, so parameters() alone does not
// carry it.
std::unique_ptr<db::Connection> ErpTestDatabase::openSession(double company) const {
    return session::SessionScope::openConnection(parameters(company), rolePassword_);
}

// Opens its own SQLite handle for each call and closes it on return. The text runs inside one
// transaction, so either all its statements take effect or none, and it must not contain BEGIN or
// COMMIT itself.
void ErpTestDatabase::executeAdministrative(const QString& sqliteText) const {
    SqliteFile db(QStringLiteral(":memory:"), SqliteFile::Mode::Create);
    const ErpDatabase database(folder_);
    // The main database is an empty one in memory. Each schema file is attached under its schema's
    // name, which is what makes TALIX_PEC.LOTE_ABATE resolve to a table in that file.
    for (const QString& schema : ErpSchema::names())
        db.attach(database.schemaPath(schema), schema);
    // IMMEDIATE asks for the write locks now, so a file locked by another writer fails before any
    // statement has run. It stands outside the try block because a failed BEGIN leaves nothing to
    // roll back.
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        db.execute(sqliteText);
        db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Also reached when COMMIT fails. The rethrow passes the first error on to the caller.
        db.rollbackAfterFailure();
        throw;
    }
}

} // namespace r208::erp
