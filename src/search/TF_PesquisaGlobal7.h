#pragma once

#include <QDialog>

namespace r208::search {

// The single-choice search dialog, created hidden when the module loads and reused for
// every look-up.
class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget* parent = nullptr);
};

// Module-wide reference set by the load-time block and cleared by LibExit.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;

} // namespace r208::search
