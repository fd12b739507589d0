#include "reports/supplierchecks/TaxDocument.h"

#include "erp/DocumentNumber.h"

namespace r208::supplierchecks {

using erp::DocumentNumber;

namespace {

bool allEqual(QStringView text) {
    for (QChar c : text) {
        if (c != text.front()) {
            return false;
        }
    }
    return true;
}

bool isCpfLength(QStringView text) {
    return text.size() == DocumentNumber::cpfLength;
}

QString kindName(QStringView text) {
    return isCpfLength(text) ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

} // namespace

QString TaxDocument::finding(const QString& document) {
    const QString bare = DocumentNumber::withoutPunctuation(document);
    if (bare.isEmpty()) {
        return QStringLiteral("sem CPF/CNPJ");
    }
    if (bare.size() != DocumentNumber::cpfLength && bare.size() != DocumentNumber::cnpjLength) {
        return QStringLiteral("documento com tamanho inválido");
    }
    const bool wellFormed =
        isCpfLength(bare) ? DocumentNumber::isCpfShape(bare) : DocumentNumber::isCnpjShape(bare);
    if (!wellFormed) {
        return QStringLiteral("documento com caracteres inválidos");
    }
    // Such numbers pass the check-digit rule but are never issued.
    if (allEqual(bare)) {
        return QStringLiteral("%1 com todos os dígitos iguais").arg(kindName(bare));
    }
    const bool valid =
        isCpfLength(bare) ? DocumentNumber::isValidCpf(bare) : DocumentNumber::isValidCnpj(bare);
    if (!valid) {
        return QStringLiteral("%1 com dígitos verificadores inválidos").arg(kindName(bare));
    }
    return QString();
}

} // namespace r208::supplierchecks
