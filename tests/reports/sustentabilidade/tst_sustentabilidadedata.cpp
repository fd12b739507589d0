#include "ModuleSession.h"
#include "SustentabilidadeFixture.h"

#include "platform/core/DateTimeValue.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"

#include <QTest>

#include <cmath>
#include <memory>

using r208::sustentabilidade::SustentabilidadeData;
namespace db = r208::db;

namespace {

// The statements as the report has always run them, one entry per line.
// clang-format off
const QStringList expectedEmpresa{
    "SELECT *",
    "FROM(",
    "SELECT codigo_empresa Codigo,",
    "razao_social Razao_Social,",
    "'('||codigo_empresa|| ') ' || razao_social empresa",
    "FROM talix_fis.empresa",
    "WHERE talix.permissao_empresa(codigo_empresa) = 1",
    "UNION ALL",
    "SELECT 0 Codigo,",
    "'<Todas>' Razao_social,",
    "'<Todas>' empresa",
    "FROM dual",
    ")",
    "ORDER BY Codigo",
};

const QStringList expectedLinhaProducao{
    "select *",
    "from (select l.id_linha_producao,",
    "l.codigo_empresa,",
    "l.descricao descricao,",
    "decode(l.codigo_empresa, talix.pkg_talix.get_empresa, 1, 2) campo_ordem",
    "from talix_pcp.linha_producao l, talix_fis.empresa e",
    "where l.codigo_empresa = e.codigo_empresa",
    "and l.ativa = 1",
    "and talix.permissao_empresa(e.codigo_empresa) = 1",
    "and l.tipo_processo = 'M'",
    "and e.codigo_empresa = DECODE(:codigo_empresa,0,e.codigo_empresa,:codigo_empresa)",
    "UNION ALL",
    "SELECT 0 id_linha_producao,",
    "0 codigo_empresa,",
    "'<Todas>' descricao,",
    "1 campo_ordem",
    "FROM dual)",
    "order by campo_ordem, codigo_empresa, descricao",
};

const QStringList expectedRelatorio{
    "SELECT T.*",
    ",T.NOVILHA + T.VACA + T.TOURO + T.NOVILHO TOTAL",
    "FROM (",
    "select 'FILIAL: RA-DOZEDO' filial",
    ",case when length(e.cpf_cnpj) > 11 then talix.formata_cnpj(e.cpf_cnpj)",
    "else talix.formata_cpf(e.cpf_cnpj) end cpf_cnpj",
    ",pr.numero_car",
    ",e.nome nome_pecuarista",
    ",pr.descricao nome_propriedade",
    ",cidade.descricao cidade",
    ",cidade.uf",
    ",SUM(case when eg.sexo = 'F' and upper(eg.descricao) like ('%NOVILHA%') THEN 1 else 0 end) NOVILHA",
    ",SUM(case when eg.sexo = 'F' and upper(eg.descricao) NOT like ('%NOVILHA%') THEN 1 else 0 end) VACA",
    ",SUM(case when eg.sexo = 'M' and upper(eg.descricao) like ('%INTEIRO%') THEN 1 else 0 end) TOURO",
    ",SUM(case when eg.sexo = 'M' and upper(eg.descricao) NOT like ('%INTEIRO%') THEN 1 else 0 end) NOVILHO",
    ",L.DATA DATA_ABATE",
    ",lpad(li.id_linha_producao,2,0)||' - '||li.descricao linha_producao",
    ",lpad(em.codigo_empresa,2,0)||' - '||em.razao_social empresa",
    "FROM TALIX_FIN.CIDADE",
    ",TALIX_FIN.CEP",
    ",TALIX_PEC.LOTE_ABATE            L",
    ",TALIX_PEC.DESTINO_ABATE         DA",
    ",talix_pec.carcaca_pesagem       cp",
    ",TALIX_PEC.ESPECIE_GADO          EG",
    ",TALIX_PEC.ORDEM_COMPRA_GADO     O",
    ",TALIX_FIS.EMPRESA               EM",
    ",TALIX_VEN.ENTIDADE              E",
    ",TALIX_PEC.PROPRIEDADE_RURAL     PR",
    ",TALIX_VEN.ENTIDADE              A",
    ",TALIX_PCP.LINHA_PRODUCAO        LI",
    ",TALIX_PEC.PARAMETROS            PAR",
    "WHERE o.id_entidade_proprietario = E.ID_ENTIDADE",
    "AND PR.ID_PROPRIEDADE_RURAL = o.ID_PROPRIEDADE_RURAL",
    "AND PR.CEP = CEP.CEP(+)",
    "AND CEP.CODIGO_CIDADE = CIDADE.ID_CIDADE(+)",
    "AND A.ID_ENTIDADE(+) = O.ID_ENTIDADE_ACESSOR",
    "AND L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO",
    "and cp.id_lote_abate = l.id_lote_abate",
    "AND O.CODIGO_EMPRESA = EM.CODIGO_EMPRESA",
    "AND O.ID_LINHA_PRODUCAO = LI.ID_LINHA_PRODUCAO",
    "AND DA.ID_DESTINO_ABATE = talix_pec.pkg_historico_anomalia_dia.retorna_proxima_procedencia(0,0,l.ID_LOTE_ABATE)",
    "AND EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO",
    "AND PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA",
    "AND L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL",
    "AND O.ID_LINHA_PRODUCAO = DECODE(:LINHA, 0, O.ID_LINHA_PRODUCAO, :LINHA)",
    "AND EM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, EM.CODIGO_EMPRESA, :CODIGO_EMPRESA)",
    "AND talix.permissao_empresa(O.CODIGO_EMPRESA) = 1",
    "GROUP BY e.cpf_cnpj",
    ",pr.numero_car",
    ",e.nome",
    ",pr.descricao",
    ",cidade.descricao",
    ",cidade.uf",
    ",L.DATA",
    ",li.id_linha_producao",
    ",li.descricao",
    ",em.codigo_empresa",
    ",em.razao_social",
    ") T  ORDER BY T.DATA_ABATE, T.NOME_PECUARISTA",
};

// Expected report rows, every column but FILIAL, joined with "|".
const QString joao = "529.982.247-25|MT-5103403-AAAA|João da Silva|Fazenda Santa Rita|Cuiabá|MT|4|1|2|1|05/03/2024|01 - ABATE BOVINOS|01 - Frigorífico Um Ltda|8";
const QString agropecuaria = "11.222.333/0001-81|GO-5208707-CCCC|Agropecuária Boa Vista Ltda|Fazenda Cidade Desconhecida|||0|0|0|0|06/03/2024|20 - ABATE DOZE|12 - Frigorífico Doze S.A.|0";
const QString pedro = "|MT-5103403-BBBB|Pedro Sem Documento|Sítio Sem CEP|||0|1|0|0|06/03/2024|34 - ABATE ESPECIAL|12 - Frigorífico Cento e Vinte e Três|1";
const QString carlos = "00.123.456/7890-12|GO-5208707-DDDD|Carlos Doze|Fazenda, \"CEP\" Desconhecido|||0|0|0|1|07/03/2024|08 - ABATE NOVILHOS|01 - Frigorífico Um Ltda|1";
const QString maria = "012.345.678-90|MT-5103403-AAAA|Maria Dez|Fazenda Santa Rita|Cuiabá|MT|0|1|0|0|07/03/2024 10:00:00|01 - ABATE BOVINOS|01 - Frigorífico Um Ltda|1";
const QString joaoTheDayBefore = "529.982.247-25|MT-5103403-AAAA|João da Silva|Fazenda Santa Rita|Cuiabá|MT|1|0|0|0|04/03/2024 23:59:59|01 - ABATE BOVINOS|01 - Frigorífico Um Ltda|1";
// clang-format on

QString cellText(const db::Value& value) {
    if (value.kind() == db::Value::Kind::DateTime) {
        return r208::DateTimeValue::toDisplayText(value.asDateTime());
    }
    return value.asText();
}

QStringList rowTexts(const db::ClientDataSet& dataSet, const QStringList& columns) {
    QStringList rows;
    const db::ResultSet& result = dataSet.rows();
    for (int row = 0; row < result.rowCount(); ++row) {
        QStringList cells;
        for (const QString& column : columns) {
            cells << cellText(result.value(row, result.columnIndex(column)));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList reportColumnsWithoutFilial() {
    QStringList columns = SustentabilidadeData::reportColumns();
    columns.removeFirst();
    return columns;
}

} // namespace

class TestSustentabilidadeData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fixture_ = std::make_unique<SustentabilidadeFixture>(); }
    void init() {
        session_ = std::make_unique<ModuleSession>(*fixture_, 1);
        data_ = std::make_unique<SustentabilidadeData>();
    }
    void cleanup() {
        data_.reset();
        session_.reset();
    }

    void statementsAreTheReportsLines_data();
    void statementsAreTheReportsLines();
    void chainsRunOnThePrimaryConnection();
    void companyListHoldsTodasAndTheVisibleCompanies();
    void productionLines_data();
    void productionLines();
    void productionLinesFollowTheCurrentCompany();
    void reportRows_data();
    void reportRows();
    void reportColumnsComeInTheirOrderWithTheirTypes();
    void operationsSetTypedParameters();
    void fetchingAgainReplacesTheRows();
    void finalDateCoversItsWholeDay_data();
    void finalDateCoversItsWholeDay();
    void dateOrder_data();
    void dateOrder();

private:
    std::unique_ptr<SustentabilidadeFixture> fixture_;
    std::unique_ptr<ModuleSession> session_;
    std::unique_ptr<SustentabilidadeData> data_;
};

void TestSustentabilidadeData::statementsAreTheReportsLines_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Q_Empresa") << "Q_Empresa" << expectedEmpresa;
    QTest::newRow("Q_LinhaProducao") << "Q_LinhaProducao" << expectedLinhaProducao;
    QTest::newRow("Q_Relatorio") << "Q_Relatorio" << expectedRelatorio;
}

void TestSustentabilidadeData::statementsAreTheReportsLines() {
    QFETCH(QString, statement);
    QFETCH(QStringList, expected);
    const auto* query = data_->findChild<db::Query*>(statement);
    QVERIFY(query);
    const QStringList& lines = query->lines();
    for (int i = 0; i < std::min(lines.size(), expected.size()); ++i) {
        QVERIFY2(lines.at(i) == expected.at(i), qPrintable(QStringLiteral("line %1: \"%2\" instead of \"%3\"")
                                                               .arg(i + 1)
                                                               .arg(lines.at(i), expected.at(i))));
    }
    QCOMPARE(lines.size(), expected.size());
}

void TestSustentabilidadeData::chainsRunOnThePrimaryConnection() {
    db::Connection* primary = &session_->library().DBXConnection;
    QCOMPARE(data_->Q_Empresa.connection(), primary);
    QCOMPARE(data_->Q_LinhaProducao.connection(), primary);
    QCOMPARE(data_->Q_Relatorio.connection(), primary);
    QCOMPARE(data_->cds_Empresa.query(), &data_->Q_Empresa);
    QCOMPARE(data_->cds_LinhaProducao.query(), &data_->Q_LinhaProducao);
    QCOMPARE(data_->cds_Relatorio.query(), &data_->Q_Relatorio);
    QCOMPARE(data_->ds_Empresa, &data_->cds_Empresa);
    QCOMPARE(data_->ds_LinhaProducao, &data_->cds_LinhaProducao);
    QCOMPARE(data_->DS_Relatorio, &data_->cds_Relatorio);
}

void TestSustentabilidadeData::companyListHoldsTodasAndTheVisibleCompanies() {
    data_->openCompanyList();
    QVERIFY(data_->cds_Empresa.active());
    QCOMPARE(data_->cds_Empresa.recNo(), 1);
    // Company 4 exists but is not the user's; company 2 is the user's but does not exist.
    const QStringList expected{
        "0|<Todas>|<Todas>",
        "1|Frigorífico Um Ltda|(1) Frigorífico Um Ltda",
        "3|Frigorífico Três Sem Parâmetros|(3) Frigorífico Três Sem Parâmetros",
        "12|Frigorífico Doze S.A.|(12) Frigorífico Doze S.A.",
        "123|Frigorífico Cento e Vinte e Três|(123) Frigorífico Cento e Vinte e Três",
    };
    QCOMPARE(rowTexts(data_->cds_Empresa, {"codigo", "RAZAO_SOCIAL", "Empresa"}), expected);
    QCOMPARE(data_->cds_Empresa.fieldByName("Codigo").asFloat(), 0.0);
}

void TestSustentabilidadeData::productionLines_data() {
    QTest::addColumn<double>("currentCompany");
    QTest::addColumn<double>("company");
    QTest::addColumn<QStringList>("expected");
    const QString todas = "0|0|<Todas>|1";
    QTest::newRow("one company: active lines of type M")
        << 1.0 << 1.0 << QStringList{todas, "1|1|ABATE BOVINOS|1", "8|1|ABATE NOVILHOS|1"};
    QTest::newRow("all companies: current company's lines first") << 12.0 << 0.0
                                                                  << QStringList{todas,
                                                                                 "21|12|AAA PRIMEIRA|1",
                                                                                 "20|12|ABATE DOZE|1",
                                                                                 "1|1|ABATE BOVINOS|2",
                                                                                 "8|1|ABATE NOVILHOS|2",
                                                                                 "6|3|ABATE TRÊS|2",
                                                                                 "345|123|ABATE ESPECIAL|2"};
    QTest::newRow("all companies, current company 1") << 1.0 << 0.0
                                                      << QStringList{todas,
                                                                     "1|1|ABATE BOVINOS|1",
                                                                     "8|1|ABATE NOVILHOS|1",
                                                                     "6|3|ABATE TRÊS|2",
                                                                     "21|12|AAA PRIMEIRA|2",
                                                                     "20|12|ABATE DOZE|2",
                                                                     "345|123|ABATE ESPECIAL|2"};
    QTest::newRow("another company than the current one")
        << 1.0 << 123.0 << QStringList{todas, "345|123|ABATE ESPECIAL|2"};
    QTest::newRow("a company the user may not see") << 1.0 << 4.0 << QStringList{todas};
    QTest::newRow("a company that does not exist") << 1.0 << 99.0 << QStringList{todas};
}

void TestSustentabilidadeData::productionLines() {
    QFETCH(double, currentCompany);
    QFETCH(double, company);
    QFETCH(QStringList, expected);
    session_->setCompany(currentCompany);
    data_->refreshProductionLines(company);
    QCOMPARE(rowTexts(data_->cds_LinhaProducao,
                      {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "campo_ordem"}),
             expected);
    QCOMPARE(data_->cds_LinhaProducao.recNo(), 1);
    QCOMPARE(data_->cds_LinhaProducao.fieldByName("Id_Linha_Producao").asFloat(), 0.0);
}

void TestSustentabilidadeData::productionLinesFollowTheCurrentCompany() {
    data_->refreshProductionLines(0);
    QCOMPARE(data_->cds_LinhaProducao.rows().rowCount(), 7);
    QCOMPARE(data_->cds_LinhaProducao.valueAt(1, 1).asInteger(), 1);
    // Closing and opening runs the statement again, now with company 12 current.
    session_->setCompany(12);
    data_->refreshProductionLines(0);
    QCOMPARE(data_->cds_LinhaProducao.valueAt(1, 1).asInteger(), 12);
}

void TestSustentabilidadeData::reportRows_data() {
    QTest::addColumn<double>("company");
    QTest::addColumn<double>("line");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QStringList>("expected");
    const double d4 = SustentabilidadeFixture::date(4);
    const double d5 = SustentabilidadeFixture::date(5);
    const double d7 = SustentabilidadeFixture::date(7);
    const double d8 = SustentabilidadeFixture::date(8);
    QTest::newRow("every visible company and line")
        << 0.0 << 0.0 << d5 << d7 << QStringList{joao, agropecuaria, pedro, carlos, maria};
    QTest::newRow("equal dates: that one day") << 0.0 << 0.0 << d5 << d5 << QStringList{joao};
    QTest::newRow("a lot at 10:00 on the final date is in")
        << 0.0 << 0.0 << d7 << d7 << QStringList{carlos, maria};
    QTest::newRow("the next day takes it in, with its time")
        << 0.0 << 0.0 << d7 << d8 << QStringList{carlos, maria};
    QTest::newRow("a lot at 23:59:59 on a day inside the range")
        << 0.0 << 0.0 << d4 << d5 << QStringList{joaoTheDayBefore, joao};
    QTest::newRow("a lot at 23:59:59 on the final date is in")
        << 0.0 << 0.0 << d4 << d4 << QStringList{joaoTheDayBefore};
    QTest::newRow("a two-digit company") << 12.0 << 0.0 << d5 << d7 << QStringList{agropecuaria};
    QTest::newRow("a three-digit company") << 123.0 << 0.0 << d5 << d7 << QStringList{pedro};
    QTest::newRow("a three-digit line of any company") << 0.0 << 345.0 << d5 << d7 << QStringList{pedro};
    QTest::newRow("a company and one of its lines") << 1.0 << 8.0 << d5 << d7 << QStringList{carlos};
    QTest::newRow("a line of another company") << 1.0 << 20.0 << d5 << d7 << QStringList{};
    QTest::newRow("a company the user may not see") << 4.0 << 0.0 << d5 << d7 << QStringList{};
    QTest::newRow("a company without parameters") << 3.0 << 0.0 << d5 << d7 << QStringList{};
    QTest::newRow("no lots in the range") << 0.0 << 0.0 << SustentabilidadeFixture::date(1, 1, 2023)
                                          << SustentabilidadeFixture::date(31, 12, 2023) << QStringList{};
    QTest::newRow("dates out of order find nothing") << 0.0 << 0.0 << d7 << d5 << QStringList{};
}

void TestSustentabilidadeData::reportRows() {
    QFETCH(double, company);
    QFETCH(double, line);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QStringList, expected);
    data_->fetchReportRows(company, line, from, to);
    QVERIFY(data_->cds_Relatorio.active());
    QCOMPARE(rowTexts(data_->cds_Relatorio, reportColumnsWithoutFilial()), expected);
    for (int row = 0; row < data_->cds_Relatorio.recordCount(); ++row) {
        QCOMPARE(data_->cds_Relatorio.valueAt(row, 0).asText(), QStringLiteral("FILIAL: RA-DOZEDO"));
    }
}

void TestSustentabilidadeData::reportColumnsComeInTheirOrderWithTheirTypes() {
    data_->fetchReportRows(0, 0, SustentabilidadeFixture::date(5), SustentabilidadeFixture::date(7));
    QStringList names;
    for (int i = 0; i < data_->cds_Relatorio.fieldCount(); ++i) {
        names << data_->cds_Relatorio.field(i).fieldName().toUpper();
    }
    QCOMPARE(names, SustentabilidadeData::reportColumns());
    for (const char* count : {"NOVILHA", "VACA", "TOURO", "NOVILHO", "TOTAL"}) {
        for (int row = 0; row < data_->cds_Relatorio.recordCount(); ++row) {
            const db::Value& value =
                data_->cds_Relatorio.valueAt(row, data_->cds_Relatorio.fieldByName(count).index());
            QVERIFY2(value.kind() == db::Value::Kind::Integer || value.kind() == db::Value::Kind::Float,
                     count);
            QCOMPARE(value.asFloat(), std::floor(value.asFloat()));
        }
    }
    QCOMPARE(data_->cds_Relatorio.fieldByName("DATA_ABATE").value().kind(), db::Value::Kind::DateTime);
}

void TestSustentabilidadeData::operationsSetTypedParameters() {
    data_->refreshProductionLines(12);
    const db::Parameter& company = data_->Q_LinhaProducao.paramByName("CODIGO_EMPRESA");
    QCOMPARE(company.type(), db::ParamType::Float);
    QCOMPARE(company.value().asFloat(), 12.0);

    data_->fetchReportRows(123, 345, SustentabilidadeFixture::date(5), SustentabilidadeFixture::date(7));
    QCOMPARE(data_->Q_Relatorio.params().size(), std::size_t(4));
    QCOMPARE(data_->Q_Relatorio.paramByName("codigo_empresa").type(), db::ParamType::Float);
    QCOMPARE(data_->Q_Relatorio.paramByName("CODIGO_EMPRESA").value().asFloat(), 123.0);
    QCOMPARE(data_->Q_Relatorio.paramByName("LINHA").type(), db::ParamType::Float);
    QCOMPARE(data_->Q_Relatorio.paramByName("LINHA").value().asFloat(), 345.0);
    QCOMPARE(data_->Q_Relatorio.paramByName("DATA_INICIAL").type(), db::ParamType::Date);
    QCOMPARE(data_->Q_Relatorio.paramByName("DATA_INICIAL").value().asDateTime(),
             SustentabilidadeFixture::date(5));
    QCOMPARE(data_->Q_Relatorio.paramByName("DATA_FINAL").type(), db::ParamType::Date);
    QCOMPARE(
        r208::DateTimeValue::toStorageText(data_->Q_Relatorio.paramByName("DATA_FINAL").value().asDateTime()),
        QStringLiteral("2024-03-07 23:59:59"));
}

void TestSustentabilidadeData::fetchingAgainReplacesTheRows() {
    data_->fetchReportRows(0, 0, SustentabilidadeFixture::date(5), SustentabilidadeFixture::date(7));
    QCOMPARE(data_->cds_Relatorio.recordCount(), 5);
    data_->cds_Relatorio.last();
    data_->fetchReportRows(12, 0, SustentabilidadeFixture::date(5), SustentabilidadeFixture::date(7));
    QCOMPARE(rowTexts(data_->cds_Relatorio, reportColumnsWithoutFilial()), QStringList{agropecuaria});
    QCOMPARE(data_->cds_Relatorio.recNo(), 1);
}

void TestSustentabilidadeData::finalDateCoversItsWholeDay_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QStringList>("expected");
    const QStringList wholeDay{"20/03/2024", "20/03/2024 16:29:00", "20/03/2024 23:59:59"};
    const double d19 = SustentabilidadeFixture::date(19);
    const double d20 = SustentabilidadeFixture::date(20);
    const double d21 = SustentabilidadeFixture::date(21);
    QTest::newRow("final date: its whole day, not the next midnight") << d19 << d20 << wholeDay;
    QTest::newRow("one day: the same") << d20 << d20 << wholeDay;
    QTest::newRow("the next day starts at its midnight") << d21 << d21 << QStringList{"21/03/2024"};
    QTest::newRow("both days") << d20 << d21 << (wholeDay + QStringList{"21/03/2024"});
}

void TestSustentabilidadeData::finalDateCoversItsWholeDay() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QStringList, expected);
    static bool inserted = false;
    if (!inserted) {
        // Lots of one order (company 1, line 1) at times of 20/03 and at midnight of 21/03.
        fixture_->database().executeAdministrative(QStringLiteral(
            "INSERT INTO TALIX_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA, ID_DESTINO_ABATE) "
            "VALUES"
            " (1101, 101, '2024-03-20 00:00:00', 1), (1102, 101, '2024-03-20 16:29:00', 1),"
            " (1103, 101, '2024-03-20 23:59:59', 1), (1104, 101, '2024-03-21 00:00:00', 1);"
            "INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "PESO) VALUES"
            " (101, 1101, 2, 300), (102, 1102, 2, 300), (103, 1103, 2, 300), (104, 1104, 2, 300);"));
        inserted = true;
    }
    data_->fetchReportRows(1, 1, from, to);
    QCOMPARE(rowTexts(data_->cds_Relatorio, {"DATA_ABATE"}), expected);
}

void TestSustentabilidadeData::dateOrder_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("inOrder");
    QTest::newRow("equal") << 45356.0 << 45356.0 << true;
    QTest::newRow("final after initial") << 45356.0 << 45357.0 << true;
    QTest::newRow("final before initial") << 45357.0 << 45356.0 << false;
}

void TestSustentabilidadeData::dateOrder() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, inOrder);
    QCOMPARE(SustentabilidadeData::datesInOrder(from, to), inOrder);
    QCOMPARE(SustentabilidadeData::dateOrderWarning(),
             QStringLiteral("Atenção! Data Inicial maior que Data Final!"));
}

QTEST_GUILESS_MAIN(TestSustentabilidadeData)
#include "tst_sustentabilidadedata.moc"
