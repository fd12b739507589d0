#pragma once

#include "search/pgStyle.h"

#include <QString>
#include <QVariant>

namespace r208::search {

// What a caller hands the multi-choice dialog before each look-up; the dialog sets it back
// to these defaults after every look-up and after any failure.
struct TParametrosPesquisa {
    // The caller's statement.
    QString Sql;
    // Not read by the dialog: its own ResultField chooses the returned column.
    QVariant ResultField = 1;
    // 1-based position in the column list, counted without the SEL and active-flag columns.
    QVariant DefaultField = 2;
    // 1-based position in the operator list; 3 is "Contendo".
    QVariant DefaultOperator = 3;
    // Upper-case name of the active-flag column; empty lets Open look for ATIVO.
    QString nomeCampoAtivo;
    // Not read by the dialog: the word search is always offered.
    pgStyle Style = pgWordSearch;
    // Several rows can be marked; the statement's first column is then SEL.
    bool utilizaMultiplasSelecao = false;
};

} // namespace r208::search
