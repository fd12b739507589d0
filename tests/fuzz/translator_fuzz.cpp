// libFuzzer target: any text handed to the Oracle dialect translator either translates or
// raises a DatabaseError; it never crashes, hangs or trips a sanitizer.

#include "platform/core/DatabaseError.h"
#include "platform/db/EmbeddedCatalog.h"
#include "platform/db/oracle/OracleTranslator.h"

#include <cstddef>
#include <cstdint>

namespace {

const r208::db::EmbeddedCatalog& catalog() {
    static const r208::db::EmbeddedCatalog instance = [] {
        r208::db::EmbeddedCatalog c;
        c.addExpression(QStringLiteral("TALIX.PKG_TALIX.GET_EMPRESA"), 0,
                        QStringLiteral("{session:EMPRESA}"));
        c.addExpression(QStringLiteral("TALIX.PERMISSAO_EMPRESA"), 1,
                        QStringLiteral("CASE WHEN {1} IN {set:EMPRESAS} THEN 1 ELSE 0 END"));
        c.addExpression(QStringLiteral("A.B.C"), 3, QStringLiteral("{1} + {2} * {3} + {4} + {session:X"));
        c.addFunction(QStringLiteral("TALIX.FORMATA_CPF"), 1,
                      [](r208::db::EmbeddedSession&, const std::vector<r208::db::Value>&) {
                          return r208::db::Value();
                      });
        c.addProcedure(QStringLiteral("TALIX.PKG_TALIX.SET_EMPRESA"), 1,
                       [](r208::db::EmbeddedSession&, const std::vector<r208::db::Value>&) {});
        return c;
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const r208::db::oracle::Translation translation =
            r208::db::oracle::OracleTranslator::translate(text, catalog());
        (void)translation.resolvedText(std::vector<bool>(translation.switches.size(), true));
    } catch (const r208::DatabaseError&) {
    }
    return 0;
}
