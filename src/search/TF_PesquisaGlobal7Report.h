#pragma once

#include <QDialog>

namespace r208::search {

// The multi-choice search dialog, created hidden when the module loads and reused for
// every look-up.
class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget* parent = nullptr);
};

// Module-wide reference set by the load-time block and cleared by LibExit.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

} // namespace r208::search
