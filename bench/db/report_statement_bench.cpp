// The report's statement on a 1,000,000-carcass demo database, run side by side through the
// module's embedded engine (Oracle text, translated, routines from the ERP catalog) and as the
// same report hand-written in plain SQLite SQL (ANSI joins, routines written out). Both collect
// every row into memory; the rows are compared, then the medians and their ratio are printed.
//
// Usage: bench_report_statement [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "session/SessionScope.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace r208;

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

// The same report as a developer would write it for SQLite: ANSI joins, the destination look-up
// as a join, the permission as a sub-select of the grants, the two formats, the two-character
// left pad (which cuts longer text) and Oracle's case-sensitive LIKE written out.
const char* const handWritten = R"sql(
SELECT T.*, T.NOVILHA + T.VACA + T.TOURO + T.NOVILHO AS TOTAL FROM (
 SELECT 'FILIAL: RA-DOZEDO' AS FILIAL,
  CASE WHEN length(E.CPF_CNPJ) > 11 THEN
    CASE WHEN length(E.CPF_CNPJ) > 14 THEN E.CPF_CNPJ ELSE
      substr(substr('00000000000000' || E.CPF_CNPJ, -14), 1, 2) || '.' || substr(substr('00000000000000' || E.CPF_CNPJ, -14), 3, 3)
      || '.' || substr(substr('00000000000000' || E.CPF_CNPJ, -14), 6, 3) || '/' || substr(substr('00000000000000' || E.CPF_CNPJ, -14), 9, 4)
      || '-' || substr(substr('00000000000000' || E.CPF_CNPJ, -14), 13, 2) END
  ELSE
      substr(substr('00000000000' || E.CPF_CNPJ, -11), 1, 3) || '.' || substr(substr('00000000000' || E.CPF_CNPJ, -11), 4, 3)
      || '.' || substr(substr('00000000000' || E.CPF_CNPJ, -11), 7, 3) || '-' || substr(substr('00000000000' || E.CPF_CNPJ, -11), 10, 2)
  END AS CPF_CNPJ,
  PR.NUMERO_CAR, E.NOME AS NOME_PECUARISTA, PR.DESCRICAO AS NOME_PROPRIEDADE,
  CIDADE.DESCRICAO AS CIDADE, CIDADE.UF,
  SUM(CASE WHEN EG.SEXO = 'F' AND upper(EG.DESCRICAO) GLOB '*NOVILHA*' THEN 1 ELSE 0 END) AS NOVILHA,
  SUM(CASE WHEN EG.SEXO = 'F' AND NOT upper(EG.DESCRICAO) GLOB '*NOVILHA*' THEN 1 ELSE 0 END) AS VACA,
  SUM(CASE WHEN EG.SEXO = 'M' AND upper(EG.DESCRICAO) GLOB '*INTEIRO*' THEN 1 ELSE 0 END) AS TOURO,
  SUM(CASE WHEN EG.SEXO = 'M' AND NOT upper(EG.DESCRICAO) GLOB '*INTEIRO*' THEN 1 ELSE 0 END) AS NOVILHO,
  L.DATA AS DATA_ABATE,
  CASE WHEN length(LI.ID_LINHA_PRODUCAO) >= 2 THEN substr(LI.ID_LINHA_PRODUCAO, 1, 2)
       ELSE substr('00' || LI.ID_LINHA_PRODUCAO, -2) END || ' - ' || LI.DESCRICAO AS LINHA_PRODUCAO,
  CASE WHEN length(EM.CODIGO_EMPRESA) >= 2 THEN substr(EM.CODIGO_EMPRESA, 1, 2)
       ELSE substr('00' || EM.CODIGO_EMPRESA, -2) END || ' - ' || EM.RAZAO_SOCIAL AS EMPRESA
 FROM TALIX_PEC.LOTE_ABATE L
 JOIN TALIX_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 JOIN TALIX_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
 JOIN TALIX_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE
 JOIN TALIX_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO
 JOIN TALIX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 JOIN TALIX_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 JOIN TALIX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
 LEFT JOIN TALIX_FIN.CEP CEP ON CEP.CEP = PR.CEP
 LEFT JOIN TALIX_FIN.CIDADE CIDADE ON CIDADE.ID_CIDADE = CEP.CODIGO_CIDADE
 LEFT JOIN TALIX_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
 JOIN TALIX_PCP.LINHA_PRODUCAO LI ON LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO
 JOIN TALIX_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE L.DATA BETWEEN ?1 AND ?2
  AND (?3 = 0 OR O.ID_LINHA_PRODUCAO = ?3)
  AND (?4 = 0 OR EM.CODIGO_EMPRESA = ?4)
  AND O.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALIX.ERP_COMPANY_GRANTS WHERE LOGIN = ?5)
 GROUP BY E.CPF_CNPJ, PR.NUMERO_CAR, E.NOME, PR.DESCRICAO, CIDADE.DESCRICAO, CIDADE.UF, L.DATA,
  LI.ID_LINHA_PRODUCAO, LI.DESCRICAO, EM.CODIGO_EMPRESA, EM.RAZAO_SOCIAL
) T ORDER BY T.DATA_ABATE, T.NOME_PECUARISTA
)sql";

const QString benchUser = QStringLiteral("BENCH");
const QString fromText = QStringLiteral("2026-01-01 00:00:00");
const QString toText = QStringLiteral("2026-12-31 00:00:00");

QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The first character is a letter: the role password stands unquoted in the SET ROLE statement.
    QString secret(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(26)]));
    for (int i = 1; i < length; ++i)
        secret += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return secret;
}

// Every cell as text, so that both runs can be compared row by row.
using Rows = std::vector<QStringList>;

QString cellText(const db::Value& value) {
    if (value.kind() == db::Value::Kind::DateTime)
        return DateTimeValue::toStorageText(value.asDateTime());
    if (value.kind() == db::Value::Kind::Float || value.kind() == db::Value::Kind::Integer)
        return QString::number(value.asFloat(), 'g', 15);
    return value.asText();
}

class NativeReport {
public:
    explicit NativeReport(const QString& folder) {
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr);
        for (const QString& schema :
             {QStringLiteral("TALIX"), QStringLiteral("TALIX_FIS"), QStringLiteral("TALIX_PCP"),
              QStringLiteral("TALIX_PEC"), QStringLiteral("TALIX_VEN"), QStringLiteral("TALIX_FIN")}) {
            const QString sql = QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                    .arg(QDir(folder).filePath(schema + QStringLiteral(".sqlite")), schema);
            check(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
        }
        check(sqlite3_prepare_v2(db_, handWritten, -1, &statement_, nullptr));
    }
    ~NativeReport() {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }

    // Collects every cell, as the engine's result set does; returns the number of columns.
    int run(std::vector<db::Value>* cells) {
        const QByteArray from = fromText.toUtf8();
        const QByteArray to = toText.toUtf8();
        const QByteArray user = benchUser.toUtf8();
        sqlite3_bind_text(statement_, 1, from.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement_, 2, to.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement_, 3, 0);
        sqlite3_bind_double(statement_, 4, 0);
        sqlite3_bind_text(statement_, 5, user.constData(), -1, SQLITE_TRANSIENT);
        const int columns = sqlite3_column_count(statement_);
        int rc;
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                cells->push_back(cell(c));
        }
        check(rc == SQLITE_DONE ? SQLITE_OK : rc);
        sqlite3_reset(statement_);
        return columns;
    }

    static Rows rows(const std::vector<db::Value>& cells, int columns) {
        Rows rows;
        for (std::size_t i = 0; i < cells.size(); i += static_cast<std::size_t>(columns)) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << cellText(cells.at(i + static_cast<std::size_t>(c)));
            rows.push_back(row);
        }
        return rows;
    }

private:
    db::Value cell(int column) const {
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return db::Value::integer(sqlite3_column_int64(statement_, column));
        case SQLITE_FLOAT:
            return db::Value::real(sqlite3_column_double(statement_, column));
        case SQLITE_TEXT:
            return db::Value::text(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                  sqlite3_column_bytes(statement_, column)));
        default:
            return db::Value();
        }
    }
    void check(int rc) const {
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("SQLite: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

db::BoundValues reportParameters() {
    double from = 0;
    double to = 0;
    DateTimeValue::fromStorageText(fromText, from);
    DateTimeValue::fromStorageText(toText, to);
    return {
        {QStringLiteral("DATA_INICIAL"), db::ParamType::Date, db::Value::dateTime(from)},
        {QStringLiteral("DATA_FINAL"), db::ParamType::Date, db::Value::dateTime(to)},
        {QStringLiteral("LINHA"), db::ParamType::Float, db::Value::real(0)},
        {QStringLiteral("CODIGO_EMPRESA"), db::ParamType::Float, db::Value::real(0)},
    };
}

Rows engineRows(const db::ResultSet& result) {
    Rows rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < result.columnCount(); ++c)
            row << cellText(result.value(r, c));
        rows.push_back(row);
    }
    return rows;
}

// Rows that tie on date and producer come in no defined order, so compare them sorted.
bool sameRows(Rows a, Rows b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process: on a machine shared with other work the wall clock says more
// about the neighbours than about the statement. Both runs are single-threaded.
class CpuTimer {
public:
    CpuTimer()
        : start_(std::clock()) {}
    double seconds() const { return static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC; }

private:
    std::clock_t start_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QString folder;
    qint64 carcasses = 1000000;
    int repeat = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--carcasses"))
            carcasses = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
    }
    try {
        erp::ErpDatabase::install();
        QTemporaryDir temporary;
        QString rolePassword = randomSecret(29);
        const QString userPassword = randomSecret(16);
        if (folder.isEmpty()) {
            folder = temporary.path() + QStringLiteral("/db");
            auto start = std::chrono::steady_clock::now();
            erp::ErpDatabase database = erp::ErpDatabase::create(folder, rolePassword);
            erpdb::DemoDataGenerator::Options options;
            options.carcasses = carcasses;
            erpdb::DemoDataGenerator(options).seed(database);
            std::printf("seeded %lld carcasses in %.1f s\n", static_cast<long long>(carcasses),
                        secondsSince(start));
        } else {
            // An existing database keeps its role password; the administrator gives it as erpdb takes it.
            rolePassword = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
            std::printf("using %s\n", qPrintable(folder));
        }
        erp::ErpDatabase database(folder);
        database.setUserPassword(benchUser, userPassword);
        database.grant(benchUser, {1, 2, 3, 4});

        session::ConnectionParameters parameters;
        parameters.database = session::ConnectionParameters::embeddedDatabase(folder);
        parameters.userName = benchUser;
        parameters.password = userPassword;
        parameters.defaultCompany = QStringLiteral("0");
        const auto connection = session::SessionScope::openConnection(parameters, rolePassword);
        const QString statement = reportLines.join(QLatin1Char('\n'));
        NativeReport native(folder);

        std::vector<double> engineTimes;
        std::vector<double> nativeTimes;
        std::vector<double> engineWall;
        std::vector<double> nativeWall;
        Rows engineResult;
        Rows nativeResult;
        for (int round = 0; round < repeat; ++round) {
            auto start = std::chrono::steady_clock::now();
            CpuTimer engineCpu;
            const db::ResultSet result = connection->select(statement, reportParameters());
            engineTimes.push_back(engineCpu.seconds());
            engineWall.push_back(secondsSince(start));
            if (round == 0)
                engineResult = engineRows(result);

            std::vector<db::Value> cells;
            start = std::chrono::steady_clock::now();
            CpuTimer nativeCpu;
            const int columns = native.run(&cells);
            nativeTimes.push_back(nativeCpu.seconds());
            nativeWall.push_back(secondsSince(start));
            if (round == 0)
                nativeResult = NativeReport::rows(cells, columns);
            std::printf("round %d: engine %.3f s cpu (%.3f s wall), hand-written %.3f s cpu (%.3f s wall)\n",
                        round + 1, engineTimes.back(), engineWall.back(), nativeTimes.back(),
                        nativeWall.back());
        }
        const bool same = sameRows(engineResult, nativeResult);
        std::printf("report rows: engine %zu, hand-written %zu, %s\n", engineResult.size(),
                    nativeResult.size(), same ? "identical" : "DIFFERENT");
        const double engine = median(engineTimes);
        const double hand = median(nativeTimes);
        std::printf(
            "median cpu: engine %.3f s, hand-written %.3f s, engine / hand-written = %.2f (goal <= 1.2)\n",
            engine, hand, engine / hand);
        std::printf("median wall: engine %.3f s, hand-written %.3f s, ratio %.2f\n", median(engineWall),
                    median(nativeWall), median(engineWall) / median(nativeWall));
        return same ? 0 : 1;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_report_statement: %s\n", error.what());
        return 1;
    }
}
