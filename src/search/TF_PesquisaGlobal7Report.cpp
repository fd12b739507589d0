#include "search/TF_PesquisaGlobal7Report.h"

namespace r208::search {

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}

} // namespace r208::search
