#include "reports/sustentabilidade/SustentabilidadeData.h"

#include "platform/core/DatabaseError.h"

#include "platform/core/Abort.h"
#include "platform/core/DateTimeValue.h"
#include "session/TGlobal_Library.h"

namespace r208::sustentabilidade {

namespace {

// The statements stay one source line per statement line, so that each can be found whole.
// clang-format off
const QStringList empresaLines{
    QStringLiteral("SELECT *"),
    QStringLiteral("FROM("),
    QStringLiteral("SELECT codigo_empresa Codigo,"),
    QStringLiteral("razao_social Razao_Social,"),
    QStringLiteral("'('||codigo_empresa|| ') ' || razao_social empresa"),
    QStringLiteral("FROM talix_fis.empresa"),
    QStringLiteral("WHERE talix.permissao_empresa(codigo_empresa) = 1"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT 0 Codigo,"),
    QStringLiteral("'<Todas>' Razao_social,"),
    QStringLiteral("'<Todas>' empresa"),
    QStringLiteral("FROM dual"),
    QStringLiteral(")"),
    QStringLiteral("ORDER BY Codigo"),
};

const QStringList linhaProducaoLines{
    QStringLiteral("select *"),
    QStringLiteral("from (select l.id_linha_producao,"),
    QStringLiteral("l.codigo_empresa,"),
    QStringLiteral("l.descricao descricao,"),
    QStringLiteral("decode(l.codigo_empresa, talix.pkg_talix.get_empresa, 1, 2) campo_ordem"),
    QStringLiteral("from talix_pcp.linha_producao l, talix_fis.empresa e"),
    QStringLiteral("where l.codigo_empresa = e.codigo_empresa"),
    QStringLiteral("and l.ativa = 1"),
    QStringLiteral("and talix.permissao_empresa(e.codigo_empresa) = 1"),
    QStringLiteral("and l.tipo_processo = 'M'"),
    QStringLiteral("and e.codigo_empresa = DECODE(:codigo_empresa,0,e.codigo_empresa,:codigo_empresa)"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT 0 id_linha_producao,"),
    QStringLiteral("0 codigo_empresa,"),
    QStringLiteral("'<Todas>' descricao,"),
    QStringLiteral("1 campo_ordem"),
    QStringLiteral("FROM dual)"),
    QStringLiteral("order by campo_ordem, codigo_empresa, descricao"),
};

// The permission test after the company filter keeps the rows to the companies the user may
// see, as the two lists do; without it company 0 would report every company in the database.
const QStringList relatorioLines{
    QStringLiteral("SELECT T.*"),
    QStringLiteral(",T.NOVILHA + T.VACA + T.TOURO + T.NOVILHO TOTAL"),
    QStringLiteral("FROM ("),
    QStringLiteral("select 'FILIAL: RA-DOZEDO' filial"),
    QStringLiteral(",case when length(e.cpf_cnpj) > 11 then talix.formata_cnpj(e.cpf_cnpj)"),
    QStringLiteral("else talix.formata_cpf(e.cpf_cnpj) end cpf_cnpj"),
    QStringLiteral(",pr.numero_car"),
    QStringLiteral(",e.nome nome_pecuarista"),
    QStringLiteral(",pr.descricao nome_propriedade"),
    QStringLiteral(",cidade.descricao cidade"),
    QStringLiteral(",cidade.uf"),
    QStringLiteral(",SUM(case when eg.sexo = 'F' and upper(eg.descricao) like ('%NOVILHA%') THEN 1 else 0 end) NOVILHA"),
    QStringLiteral(",SUM(case when eg.sexo = 'F' and upper(eg.descricao) NOT like ('%NOVILHA%') THEN 1 else 0 end) VACA"),
    QStringLiteral(",SUM(case when eg.sexo = 'M' and upper(eg.descricao) like ('%INTEIRO%') THEN 1 else 0 end) TOURO"),
    QStringLiteral(",SUM(case when eg.sexo = 'M' and upper(eg.descricao) NOT like ('%INTEIRO%') THEN 1 else 0 end) NOVILHO"),
    QStringLiteral(",L.DATA DATA_ABATE"),
    QStringLiteral(",lpad(li.id_linha_producao,2,0)||' - '||li.descricao linha_producao"),
    QStringLiteral(",lpad(em.codigo_empresa,2,0)||' - '||em.razao_social empresa"),
    QStringLiteral("FROM TALIX_FIN.CIDADE"),
    QStringLiteral(",TALIX_FIN.CEP"),
    QStringLiteral(",TALIX_PEC.LOTE_ABATE            L"),
    QStringLiteral(",TALIX_PEC.DESTINO_ABATE         DA"),
    QStringLiteral(",talix_pec.carcaca_pesagem       cp"),
    QStringLiteral(",TALIX_PEC.ESPECIE_GADO          EG"),
    QStringLiteral(",TALIX_PEC.ORDEM_COMPRA_GADO     O"),
    QStringLiteral(",TALIX_FIS.EMPRESA               EM"),
    QStringLiteral(",TALIX_VEN.ENTIDADE              E"),
    QStringLiteral(",TALIX_PEC.PROPRIEDADE_RURAL     PR"),
    QStringLiteral(",TALIX_VEN.ENTIDADE              A"),
    QStringLiteral(",TALIX_PCP.LINHA_PRODUCAO        LI"),
    QStringLiteral(",TALIX_PEC.PARAMETROS            PAR"),
    QStringLiteral("WHERE o.id_entidade_proprietario = E.ID_ENTIDADE"),
    QStringLiteral("AND PR.ID_PROPRIEDADE_RURAL = o.ID_PROPRIEDADE_RURAL"),
    QStringLiteral("AND PR.CEP = CEP.CEP(+)"),
    QStringLiteral("AND CEP.CODIGO_CIDADE = CIDADE.ID_CIDADE(+)"),
    QStringLiteral("AND A.ID_ENTIDADE(+) = O.ID_ENTIDADE_ACESSOR"),
    QStringLiteral("AND L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"),
    QStringLiteral("and cp.id_lote_abate = l.id_lote_abate"),
    QStringLiteral("AND O.CODIGO_EMPRESA = EM.CODIGO_EMPRESA"),
    QStringLiteral("AND O.ID_LINHA_PRODUCAO = LI.ID_LINHA_PRODUCAO"),
    QStringLiteral("AND DA.ID_DESTINO_ABATE = talix_pec.pkg_historico_anomalia_dia.retorna_proxima_procedencia(0,0,l.ID_LOTE_ABATE)"),
    QStringLiteral("AND EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
    QStringLiteral("AND PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
    QStringLiteral("AND L.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
    QStringLiteral("AND O.ID_LINHA_PRODUCAO = DECODE(:LINHA, 0, O.ID_LINHA_PRODUCAO, :LINHA)"),
    QStringLiteral("AND EM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, EM.CODIGO_EMPRESA, :CODIGO_EMPRESA)"),
    QStringLiteral("AND talix.permissao_empresa(O.CODIGO_EMPRESA) = 1"),
    QStringLiteral("GROUP BY e.cpf_cnpj"),
    QStringLiteral(",pr.numero_car"),
    QStringLiteral(",e.nome"),
    QStringLiteral(",pr.descricao"),
    QStringLiteral(",cidade.descricao"),
    QStringLiteral(",cidade.uf"),
    QStringLiteral(",L.DATA"),
    QStringLiteral(",li.id_linha_producao"),
    QStringLiteral(",li.descricao"),
    QStringLiteral(",em.codigo_empresa"),
    QStringLiteral(",em.razao_social"),
    QStringLiteral(") T  ORDER BY T.DATA_ABATE, T.NOME_PECUARISTA"),
};
// clang-format on

void setUpChain(db::Query& query, db::ClientDataSet& dataSet, const char* name, const QStringList& lines,
                db::Connection& connection) {
    const QString suffix = QString::fromLatin1(name);
    query.setObjectName(QStringLiteral("Q_") + suffix);
    query.setConnection(&connection);
    query.setLines(lines);
    dataSet.setObjectName(QStringLiteral("cds_") + suffix);
    dataSet.setQuery(&query);
}

} // namespace

SustentabilidadeData::SustentabilidadeData(QObject* parent)
    : SustentabilidadeData(session::TGlobal_Library::primaryConnection(), parent) {}

SustentabilidadeData::SustentabilidadeData(db::Connection& connection, QObject* parent)
    : QObject(parent)
    , Q_Empresa(nullptr, this)
    , cds_Empresa(nullptr, this)
    , Q_LinhaProducao(nullptr, this)
    , cds_LinhaProducao(nullptr, this)
    , Q_Relatorio(nullptr, this)
    , cds_Relatorio(nullptr, this) {
    setObjectName(QStringLiteral("SustentabilidadeData"));
    bindChains(connection);
}

void SustentabilidadeData::bindChains(db::Connection& connection) {
    setUpChain(Q_Empresa, cds_Empresa, "Empresa", empresaLines, connection);
    setUpChain(Q_LinhaProducao, cds_LinhaProducao, "LinhaProducao", linhaProducaoLines, connection);
    setUpChain(Q_Relatorio, cds_Relatorio, "Relatorio", relatorioLines, connection);
}

void SustentabilidadeData::openCompanyList() {
    cds_Empresa.open();
}

void SustentabilidadeData::refreshProductionLines(double codigo_empresa) {
    cds_LinhaProducao.close();
    Q_LinhaProducao.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigo_empresa);
    cds_LinhaProducao.open();
}

void SustentabilidadeData::fetchReportRows(double codigo_empresa, double linha, double dataInicial,
                                           double dataFinal) {
    // A fetch the user stops leaves the rows and parameters of the run before it.
    const bool wasActive = cds_Relatorio.active();
    db::ResultSet previousRows = wasActive ? cds_Relatorio.rows() : db::ResultSet();
    const std::vector<db::Parameter> previousParams = Q_Relatorio.params();
    cds_Relatorio.close();
    Q_Relatorio.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigo_empresa);
    Q_Relatorio.paramByName(QStringLiteral("LINHA")).setAsFloat(linha);
    Q_Relatorio.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(dataInicial);
    // The final date takes in its whole day: a lot carries its time of slaughter.
    Q_Relatorio.paramByName(QStringLiteral("DATA_FINAL"))
        .setAsDate(DateTimeValue::lastInstantOfDay(dataFinal));
    try {
        cds_Relatorio.open();
    } catch (const Abort&) {
        Q_Relatorio.params() = previousParams;
        if (wasActive) {
            cds_Relatorio.openWith(std::move(previousRows));
        }
        throw;
    }
}

const QStringList& SustentabilidadeData::companyStatement() {
    return empresaLines;
}

const QStringList& SustentabilidadeData::productionLineStatement() {
    return linhaProducaoLines;
}

const QStringList& SustentabilidadeData::reportStatement() {
    return relatorioLines;
}

int SustentabilidadeData::requiredColumn(const db::ResultSet& rows, const char* name) {
    const int index = rows.columnIndex(QString::fromLatin1(name));
    if (index < 0) {
        throw DatabaseError(
            QStringLiteral("As linhas do relatório não têm a coluna %1.").arg(QString::fromLatin1(name)));
    }
    return index;
}

const QStringList& SustentabilidadeData::reportColumns() {
    static const QStringList columns{
        QStringLiteral("FILIAL"),
        QStringLiteral("CPF_CNPJ"),
        QStringLiteral("NUMERO_CAR"),
        QStringLiteral("NOME_PECUARISTA"),
        QStringLiteral("NOME_PROPRIEDADE"),
        QStringLiteral("CIDADE"),
        QStringLiteral("UF"),
        QStringLiteral("NOVILHA"),
        QStringLiteral("VACA"),
        QStringLiteral("TOURO"),
        QStringLiteral("NOVILHO"),
        QStringLiteral("DATA_ABATE"),
        QStringLiteral("LINHA_PRODUCAO"),
        QStringLiteral("EMPRESA"),
        QStringLiteral("TOTAL"),
    };
    return columns;
}

bool SustentabilidadeData::datesInOrder(double dataInicial, double dataFinal) {
    return dataFinal >= dataInicial;
}

QString SustentabilidadeData::dateOrderWarning() {
    return QStringLiteral("Atenção! Data Inicial maior que Data Final!");
}

} // namespace r208::sustentabilidade
