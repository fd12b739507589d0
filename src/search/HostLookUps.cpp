/*
 * Runs two look-ups on the shared search dialogs and hands back what the user chose, or nothing on
 * a cancel. Both check in the same order: the database connection, that the dialog exists, then
 * that it is not already busy, and a failed check raises Error before the dialog is changed. The
 * single-choice dialog takes its settings as arguments of Open; the multi-choice one is set up
 * through its own parameter object first.
 */
#include "search/HostLookUps.h"

#include "platform/core/Error.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/TGlobal_Library.h"

namespace r208::search {

namespace {

// NOME is the third column, and producers() passes that position counted from 1, so a change of
// the column order must be matched there.
const QString producersStatement =
    QStringLiteral("SELECT ROWID, ID_ENTIDADE, NOME, CPF_CNPJ FROM TALIX_VEN.ENTIDADE "
                   "WHERE ID_ENTIDADE IN (SELECT ID_ENTIDADE_PROPRIETARIO FROM TALIX_PEC.ORDEM_COMPRA_GADO)");

// SEL is the constant 0, so each row arrives with 0 in it. productionLines() names its columns by
// position, so this order and those numbers change together.
const QString productionLinesStatement =
    QStringLiteral("SELECT 0 SEL, ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, TIPO_PROCESSO, ATIVA "
                   "FROM TALIX_PCP.LINHA_PRODUCAO ORDER BY CODIGO_EMPRESA, ID_LINHA_PRODUCAO");

QString alreadyShownMessage(const QString& lookUp) {
    return QStringLiteral("%1: esta pesquisa já está aberta na tela; feche-a antes de chamá-la outra vez.")
        .arg(lookUp);
}

} // namespace

void HostLookUps::requireConnection() {
    if (!session::TGlobal_Library::primaryConnection().connected()) {
        throw Error(
            QStringLiteral("A pesquisa precisa de uma conexão com o banco de dados: chame DBSyncXE antes."));
    }
}

std::optional<QString> HostLookUps::producers() {
    requireConnection();
    if (!F_PesquisaGlobal7) {
        throw Error(QStringLiteral("O diálogo de pesquisa de escolha única não existe."));
    }
    if (F_PesquisaGlobal7->lookUpInProgress()) {
        throw Error(alreadyShownMessage(QStringLiteral("R208_PesquisaProdutores")));
    }
    // Returns NOME; searches NOME with "Contendo"; lists by name.
    const QVariant value =
        F_PesquisaGlobal7->Open(producersStatement, 3, 3, 3, pgWordSearch, QStringLiteral("NOME"));
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QStringList> HostLookUps::productionLines() {
    requireConnection();
    if (!F_PesquisaGlobal7Report) {
        throw Error(QStringLiteral("O diálogo de pesquisa de múltipla escolha não existe."));
    }
    TF_PesquisaGlobal7Report* dialog = F_PesquisaGlobal7Report;
    // Refused before any parameter is touched: they belong to the look-up on the screen.
    if (dialog->lookUpInProgress()) {
        throw Error(alreadyShownMessage(QStringLiteral("R208_PesquisaLinhas")));
    }
    // A reference, so the assignments below change the dialog's own parameters; whatever is not
    // assigned here goes into Open as the dialog already holds it.
    TParametrosPesquisa& parameters = dialog->parametrosPesquisa;
    parameters.Sql = productionLinesStatement;
    parameters.utilizaMultiplasSelecao = true;
    parameters.nomeCampoAtivo = QStringLiteral("ATIVA");
    // Searches DESCRICAO; returns ID_LINHA_PRODUCAO, the first data column.
    parameters.DefaultField = 2;
    dialog->ResultField = 0;
    std::optional<QStringList> lines = dialog->Open();
    // The dialog ends a failed look-up quietly, as a cancel; the host must tell the two apart.
    if (const std::exception_ptr failure = dialog->lastOpenFailure()) {
        // The dialog's own exception goes on to the caller with its original type.
        std::rethrow_exception(failure);
    }
    return lines;
}

} // namespace r208::search
