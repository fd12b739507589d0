#include "SustentabilidadeFixture.h"

#include "erp/ErpDatabase.h"
#include "platform/core/DateTimeValue.h"

namespace {

const char* const fixtureRows = R"sql(
INSERT INTO TALIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
  (1, 'Frigorífico Um Ltda'),
  (3, 'Frigorífico Três Sem Parâmetros'),
  (4, 'Frigorífico Quatro Oculto'),
  (12, 'Frigorífico Doze S.A.'),
  (123, 'Frigorífico Cento e Vinte e Três');
INSERT INTO TALIX_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (1), (4), (12), (123);
INSERT INTO TALIX_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, TIPO_PROCESSO) VALUES
  (1, 1, 'ABATE BOVINOS', 1, 'M'),
  (2, 1, 'DESOSSA', 1, 'D'),
  (3, 1, 'ABATE ANTIGO', 0, 'M'),
  (8, 1, 'ABATE NOVILHOS', 1, 'M'),
  (6, 3, 'ABATE TRÊS', 1, 'M'),
  (7, 4, 'ABATE QUATRO', 1, 'M'),
  (20, 12, 'ABATE DOZE', 1, 'M'),
  (21, 12, 'AAA PRIMEIRA', 1, 'M'),
  (345, 123, 'ABATE ESPECIAL', 1, 'M');
INSERT INTO TALIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5103403, 'Cuiabá', 'MT');
INSERT INTO TALIX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('78005000', 5103403), ('74999000', 9999999);
INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES
  (1, 'João da Silva', '52998224725'),
  (2, 'Agropecuária Boa Vista Ltda', '11222333000181'),
  (3, 'João da Silva', '52998224725'),
  (4, 'Pedro Sem Documento', NULL),
  (5, 'Carlos Doze', '123456789012'),
  (6, 'Maria Dez', '1234567890'),
  (7, 'Ana Agente', '11144477735');
INSERT INTO TALIX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NUMERO_CAR, DESCRICAO, CEP) VALUES
  (1, 'MT-5103403-AAAA', 'Fazenda Santa Rita', '78005000'),
  (2, 'MT-5103403-BBBB', 'Sítio Sem CEP', NULL),
  (3, 'GO-5208707-CCCC', 'Fazenda Cidade Desconhecida', '74999000'),
  (4, 'GO-5208707-DDDD', 'Fazenda, "CEP" Desconhecido', '99999999');
INSERT INTO TALIX_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO, DESCRICAO) VALUES
  (1, 'F', 'NOVILHA'), (2, 'F', 'VACA'), (3, 'F', 'novilha precoce'), (4, 'M', 'BOI INTEIRO'),
  (5, 'M', 'BOI CASTRADO'), (6, 'F', NULL), (7, 'I', 'INDEFINIDO'), (8, 'M', 'garrote inteiro');
INSERT INTO TALIX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (1, 'ABATE NORMAL');
INSERT INTO TALIX_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL,
  ID_ENTIDADE_ACESSOR, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES
  (101, 1, 1, 7, 1, 1),
  (102, 3, 1, NULL, 1, 1),
  (103, 2, 3, 999, 12, 20),
  (104, 4, 2, NULL, 123, 345),
  (105, 5, 4, NULL, 1, 8),
  (106, 6, 1, NULL, 3, 6),
  (107, 1, 1, NULL, 4, 7),
  (108, 1, 1, NULL, 1, 1),
  (109, 1, 1, NULL, 1, 1),
  (110, 6, 1, NULL, 1, 1);
INSERT INTO TALIX_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA, ID_DESTINO_ABATE) VALUES
  (1001, 101, '2024-03-05 00:00:00', 1),
  (1002, 102, '2024-03-05 00:00:00', 1),
  (1003, 103, '2024-03-06 00:00:00', 1),
  (1004, 104, '2024-03-06 00:00:00', 1),
  (1005, 105, '2024-03-07 00:00:00', 1),
  (1006, 106, '2024-03-05 00:00:00', 1),
  (1007, 107, '2024-03-05 00:00:00', 1),
  (1008, 108, '2024-03-05 00:00:00', NULL),
  (1009, 109, '2024-03-05 00:00:00', 9),
  (1010, 110, '2024-03-07 10:00:00', 1),
  (1011, 101, '2024-03-04 23:59:59', 1);
INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO) VALUES
  (1, 1001, 1, 250.5), (2, 1001, 2, 310.25), (3, 1001, 3, 240), (4, 1001, 4, 330), (5, 1001, 5, 300),
  (6, 1001, 8, 280), (7, 1002, 1, 245), (8, 1002, 1, 251),
  (9, 1003, 6, 260), (10, 1003, 7, 200),
  (11, 1004, 2, 305),
  (12, 1005, 5, 299),
  (13, 1006, 1, 250), (14, 1007, 1, 250), (15, 1008, 1, 250), (16, 1009, 1, 250),
  (17, 1010, 2, 300),
  (18, 1011, 1, 250);
)sql";

} // namespace

SustentabilidadeFixture::SustentabilidadeFixture()
    : database_(false) {
    r208::erp::ErpDatabase erp(database_.folder());
    QList<qint64> missing;
    for (qint64 company : {1, 2, 3, 12, 123}) {
        if (!erp.grantedCompanies(user()).contains(company)) {
            missing << company;
        }
    }
    if (!missing.isEmpty()) {
        erp.grant(user(), missing);
    }
    database_.executeAdministrative(QString::fromUtf8(fixtureRows));
}

QString SustentabilidadeFixture::user() {
    return QString::fromLatin1(r208::erp::ErpTestDatabase::user);
}

QString SustentabilidadeFixture::password() {
    return QString::fromUtf8(r208::erp::ErpTestDatabase::password);
}

QString SustentabilidadeFixture::connectionBlock(const QString& defaultCompany) const {
    QString block = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                        .arg(database_.databaseText(), user(), password());
    if (!defaultCompany.isNull()) {
        block += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(defaultCompany);
    }
    return block;
}

double SustentabilidadeFixture::date(int day, int month, int year) {
    return r208::DateTimeValue::fromDate(QDate(year, month, day));
}
