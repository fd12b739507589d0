#include "search/HostLookUps.h"

#include "platform/core/Error.h"
#include "search/TF_PesquisaGlobal7.h"
#include "session/TGlobal_Library.h"

namespace r208::search {

namespace {

const QString producersStatement =
    QStringLiteral("SELECT ROWID, ID_ENTIDADE, NOME, CPF_CNPJ FROM TALIX_VEN.ENTIDADE "
                   "WHERE ID_ENTIDADE IN (SELECT ID_ENTIDADE_PROPRIETARIO FROM TALIX_PEC.ORDEM_COMPRA_GADO)");

} // namespace

void HostLookUps::requireConnection() {
    if (!session::TGlobal_Library::primaryConnection().connected()) {
        throw Error(QStringLiteral("The look-up needs a database connection: call DBSyncXE first."));
    }
}

std::optional<QString> HostLookUps::producers() {
    requireConnection();
    if (!F_PesquisaGlobal7) {
        throw Error(QStringLiteral("The single-choice search dialog does not exist."));
    }
    // Returns NOME; searches NOME with "Contendo"; lists by name.
    const QVariant value =
        F_PesquisaGlobal7->Open(producersStatement, 3, 3, 3, pgWordSearch, QStringLiteral("NOME"));
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace r208::search
