/*
 * Runs one fixed SQL report over a folder's schema files and hands back its rows as typed values
 * or CSV lines. The constructor attaches the files to an in-memory connection and prepares the
 * statement once; later calls just bind new parameters and step it again. cells() flattens the
 * rows into one vector, converting each column through cell(), and csvLines() cuts that vector
 * back into rows by the column count. All calls share the one statement, so an object must not be
 * used by two callers at once. SQLite failures become exceptions in check().
 */
#include "support/NativeReportQuery.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/CsvText.h"

#include <QDir>

#include <sqlite3.h>

using r208::db::CsvText;
using r208::db::Value;

namespace {

// clang-format off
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
// clang-format on

const int dateColumn = 11;

} // namespace

NativeReportQuery::NativeReportQuery(const QString& folder) {
    // The main database stays empty; the tables come in through the attachments. Without the
    // create flag, which attachments inherit, a missing schema file is an error here instead of a
    // new empty file.
    check(sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr));
    for (const char* schema : {"TALIX", "TALIX_FIS", "TALIX_PCP", "TALIX_PEC", "TALIX_VEN", "TALIX_FIN"}) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(schema) + QStringLiteral(".sqlite"));
        QString quotedFile = file;
        // The path goes inside an SQL string literal, so an apostrophe must be doubled:
        // /tmp/d'agua becomes /tmp/d''agua.
        quotedFile.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The two-argument arg() fills both markers in one pass, so a "%2" inside the folder name
        // is left as it is.
        const QString sql =
            QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(quotedFile, QString::fromLatin1(schema));
        check(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
    }
    // Preparing resolves the table names, so it has to follow the attachments: each SCHEMA.TABLE
    // in the text needs its schema name known by now.
    check(sqlite3_prepare_v2(db_, handWritten, -1, &statement_, nullptr));
}

NativeReportQuery::~NativeReportQuery() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // an unfinalized statement.
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
}

// Appends to out without clearing it, so a caller reusing a vector gets the new rows after the old
// ones. All five parameters are bound on every call, as a reset keeps the earlier bindings.
int NativeReportQuery::cells(const Request& request, std::vector<Value>& out) {
    const QByteArray fromBytes = request.from.toUtf8();
    const QByteArray toBytes = request.to.toUtf8();
    const QByteArray userBytes = request.user.toUtf8();
    sqlite3_bind_text(statement_, 1, fromBytes.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement_, 2, toBytes.constData(), -1, SQLITE_TRANSIENT);
    // Parameters 3 and 4 each occur twice in the statement, once in the test for 0 and once in the
    // comparison; one binding serves both places.
    sqlite3_bind_double(statement_, 3, request.line);
    sqlite3_bind_double(statement_, 4, request.company);
    sqlite3_bind_text(statement_, 5, userBytes.constData(), -1, SQLITE_TRANSIENT);
    const int columns = sqlite3_column_count(statement_);
    int status;
    while ((status = sqlite3_step(statement_)) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            out.push_back(cell(column));
        }
    }
    // Resetting before the check leaves the statement ready for another call even when this one
    // throws. The reset reports a failed step's error again, so the message read by check() still
    // fits.
    sqlite3_reset(statement_);
    // A finished run ends with SQLITE_DONE, which check() would take for a failure, hence the
    // mapping to SQLITE_OK.
    check(status == SQLITE_DONE ? SQLITE_OK : status);
    return columns;
}

QStringList NativeReportQuery::csvLines(const QString& user, double company, double line, const QString& from,
                                        const QString& to) {
    std::vector<Value> values;
    const auto columns = static_cast<std::size_t>(cells({user, company, line, from, to}, values));
    QStringList lines;
    // The statement has 15 columns, so two rows give 30 values and start at 0 and 15. The column
    // count is known even without rows; the loop then does not run and the list is empty.
    for (std::size_t start = 0; start < values.size(); start += columns) {
        QStringList fields;
        for (std::size_t column = 0; column < columns; ++column) {
            fields << CsvText::cell(values[start + column], CsvText::Dates::Display);
        }
        lines << CsvText::line(fields).chopped(CsvText::lineEnd.size());
    }
    return lines;
}

Value NativeReportQuery::cell(int column) const {
    // The choice follows the storage type of the value in the current row, so one column can give
    // different kinds of value from row to row.
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(statement_, column));
    default:
        break;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    double date = 0;
    // Index 11, counted from 0, is DATA_ABATE. Restricting the conversion to it keeps a name or
    // description that looks like a date as text; a slaughter date that does not parse also stays
    // text.
    if (column == dateColumn && r208::DateTimeValue::fromStorageText(text, date)) {
        return Value::dateTime(date);
    }
    return Value::text(text);
}

// The message is the connection's latest error, so the check must come before another SQLite call
// replaces it.
void NativeReportQuery::check(int status) const {
    if (status != SQLITE_OK) {
        throw r208::Error(QStringLiteral("SQLite: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    }
}
