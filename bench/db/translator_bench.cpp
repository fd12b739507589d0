// How long the Oracle dialect translator takes for the report's statement (uncached: every
// call tokenizes, parses and plans the joins), and how long a cached look-up costs.
// Usage: bench_translator [ITERATIONS]

#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/oracle/OracleTranslator.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

using r208::db::EmbeddedCatalog;
using r208::db::oracle::OracleTranslator;

const QStringList reportLines = {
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
    QStringLiteral(
        ",SUM(case when eg.sexo = 'F' and upper(eg.descricao) like ('%NOVILHA%') THEN 1 else 0 end) NOVILHA"),
    QStringLiteral(",SUM(case when eg.sexo = 'F' and upper(eg.descricao) NOT like ('%NOVILHA%') THEN 1 else "
                   "0 end) VACA"),
    QStringLiteral(
        ",SUM(case when eg.sexo = 'M' and upper(eg.descricao) like ('%INTEIRO%') THEN 1 else 0 end) TOURO"),
    QStringLiteral(",SUM(case when eg.sexo = 'M' and upper(eg.descricao) NOT like ('%INTEIRO%') THEN 1 else "
                   "0 end) NOVILHO"),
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
    QStringLiteral("AND DA.ID_DESTINO_ABATE = "
                   "talix_pec.pkg_historico_anomalia_dia.retorna_proxima_procedencia(0,0,l.ID_LOTE_ABATE)"),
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

EmbeddedCatalog reportCatalog() {
    EmbeddedCatalog catalog;
    catalog.addExpression(QStringLiteral("TALIX.PKG_TALIX.GET_EMPRESA"), 0,
                          QStringLiteral("{session:EMPRESA}"));
    catalog.addExpression(QStringLiteral("TALIX.PERMISSAO_EMPRESA"), 1,
                          QStringLiteral("CASE WHEN {1} IN {set:EMPRESAS} THEN 1 ELSE 0 END"));
    catalog.addExpression(
        QStringLiteral("TALIX_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"), 3,
        QStringLiteral("SELECT ID_DESTINO_ABATE FROM TALIX_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = {3}"));
    const auto format = [](r208::db::EmbeddedSession&, const std::vector<r208::db::Value>& args) {
        return args.at(0);
    };
    catalog.addFunction(QStringLiteral("TALIX.FORMATA_CPF"), 1, format);
    catalog.addFunction(QStringLiteral("TALIX.FORMATA_CNPJ"), 1, format);
    return catalog;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const QString statement = reportLines.join(QLatin1Char('\n'));
    const EmbeddedCatalog catalog = reportCatalog();

    using Clock = std::chrono::steady_clock;
    qsizetype sink = 0;
    for (int i = 0; i < 200; ++i) {
        sink += OracleTranslator::translate(statement, catalog).text.size();
    }
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < iterations; ++i) {
        sink += OracleTranslator::translate(statement, catalog).text.size();
    }
    const double uncachedUs =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations;
    // Processor time is what the translation costs; wall time also counts other programs.
    const double uncachedCpuUs =
        1e6 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / iterations;

    QHash<QString, QString> cache;
    cache.insert(statement, OracleTranslator::translate(statement, catalog).text);
    const auto cachedStart = Clock::now();
    for (int i = 0; i < iterations * 10; ++i) {
        sink += cache.value(statement).size();
    }
    const double cachedUs =
        std::chrono::duration<double, std::micro>(Clock::now() - cachedStart).count() / (iterations * 10);

    std::printf("report statement: %lld characters, %d iterations\n",
                static_cast<long long>(statement.size()), iterations);
    std::printf("translate (uncached): %.1f us processor time, %.1f us wall time per statement\n",
                uncachedCpuUs, uncachedUs);
    std::printf("cached look-up:       %.2f us per statement\n", cachedUs);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
